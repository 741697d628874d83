'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { fakeTimers, flush } = require('./helpers.js');

// A document just deep enough for the kit's workspace: elements keep their children, styles and
// listeners, and a canvas draws into nothing.
function fakeElement(tag) {
    const listeners = {};
    const noop = () => {};
    const context = new Proxy({}, { get: (t, name) => (name in t ? t[name] : noop), set: (t, n, v) => { t[n] = v; return true; } });
    const el = {
        tagName: tag, style: {}, children: [], className: '', textContent: '', value: '', attributes: {},
        appendChild(child) { this.children.push(child); return child; },
        setAttribute(name, value) { this.attributes[name] = String(value); },
        remove: noop,
        addEventListener(type, fn) { (listeners[type] = listeners[type] || []).push(fn); },
        dispatch(type) { (listeners[type] || []).forEach((fn) => fn({ preventDefault: noop })); },
        click() { this.dispatch('click'); },
        querySelectorAll() { return []; },
        getContext() { return context; },
        getBoundingClientRect() { return { left: 0, top: 0, width: 640, height: 400 }; },
        get options() { return this.children; },
        get clientWidth() { return 640; }, get clientHeight() { return 400; },
    };
    return el;
}

const timers = fakeTimers();
const head = fakeElement('head');
global.window = {
    document: { createElement: fakeElement, head, getElementById: (id) => head.children.find((c) => c.id === id) || null },
    console, devicePixelRatio: 1,
    setTimeout: timers.setTimeout, clearTimeout: timers.clearTimeout,
    addEventListener() {}, requestAnimationFrame() {},
};
require('../kit/kit.js');
const Zazo = global.window.Zazo;

function find(el, cls) {
    if (el.className === cls) return el;
    for (const c of el.children) { const f = find(c, cls); if (f) return f; }
    return null;
}

// A workspace whose broker answers each order with the next scripted answer.
function workspace(answers) {
    const placed = [];
    const broker = {
        placeOrder(order) {
            placed.push(order);
            const answer = answers.shift();
            return answer instanceof Error ? Promise.reject(answer) : Promise.resolve(answer);
        },
    };
    Zazo.enablePro({ plugins: [{ broker, options: { askBeforePlacing: true } }] });
    const root = fakeElement('div');
    const ws = Zazo.createWorkspace(root, { symbol: 'SPY', timeframe: '1D' });
    const parts = {
        buy: find(root, 'zazo-order-buy'), sell: find(root, 'zazo-order-sell'),
        qty: find(root, 'zazo-order-qty'), status: find(root, 'zazo-order-status'),
    };
    return { ws, placed, ...parts };
}

test('one market confirm is armed at a time, and a change of quantity or side disarms it', async () => {
    const w = workspace([new Error('Must be 999,999 or less'), {}]);
    w.qty.value = '1e20';
    w.buy.click();
    assert.equal(w.buy.textContent, 'Confirm buy');
    w.buy.click();
    await flush();
    assert.equal(w.placed.length, 1);
    assert.equal(w.status.textContent, 'Must be 999,999 or less');
    assert.equal(w.buy.textContent, 'Buy', 'the refusal disarms');

    // Arming again, then changing the quantity: nothing stays armed and the refusal goes.
    w.buy.click();
    w.qty.value = '1';
    w.qty.dispatch('input');
    assert.equal(w.buy.textContent, 'Buy');
    assert.equal(w.status.textContent, '');
    w.buy.click();
    assert.equal(w.placed.length, 1, 'a click after the change only arms');

    // Buy armed, then Sell: only Sell is armed, and its second click sells.
    w.sell.click();
    assert.equal(w.buy.textContent, 'Buy');
    assert.equal(w.sell.textContent, 'Confirm sell');
    w.sell.click();
    await flush();
    assert.deepEqual(w.placed.map((o) => [o.side, o.qty]), [['buy', 1e20], ['sell', 1]]);
    assert.equal(w.status.textContent, 'Sold 1 SPY');
    assert.equal(w.buy.textContent, 'Buy');
    assert.equal(w.sell.textContent, 'Sell');
    w.buy.click();
    assert.equal(w.placed.length, 2, 'after an answer the next buy asks again');
});

test('an armed confirm lapses after its wait and with a change of symbol', () => {
    const w = workspace([]);
    w.buy.click();
    timers.advance(Zazo.confirmMs - 1);
    assert.equal(w.buy.textContent, 'Confirm buy');
    timers.advance(1);
    assert.equal(w.buy.textContent, 'Buy');
    w.buy.click();
    assert.equal(w.placed.length, 0);

    w.sell.click();
    w.ws.activeCell().chart.setMarket({ symbol: 'QQQ' });
    assert.equal(w.sell.textContent, 'Sell');
    w.sell.click();
    assert.equal(w.placed.length, 0, 'the click after the symbol changed only arms');
});

// The engine test (e2e.ChartPageOnScreen) measures the bar; here its arrangement is what makes
// it hold still: the answer fills the free room before the quantity box, and each button keeps
// the room of its wider label beneath the one it shows.
test('the answer and the armed labels take room that moves neither the quantity box nor the buttons', async () => {
    const w = workspace([new Error('Must be 999,999 or less')]);
    const order = (el) => w.ws.bar.children.indexOf(el);
    assert.ok(order(w.status) < order(w.qty) && order(w.qty) < order(w.buy) && order(w.buy) < order(w.sell),
        'the answer stands before the quantity box, the buttons after it');
    assert.equal(w.status.style.cssText.includes('flex:1 1 0'), true, w.status.style.cssText);
    assert.equal(w.status.style.cssText.includes('min-width:0'), true, w.status.style.cssText);
    assert.equal(w.qty.style.cssText.includes('margin-left:auto'), false, 'the answer is the spacer');
    for (const [button, wide] of [[w.buy, 'Confirm buy'], [w.sell, 'Confirm sell']]) {
        assert.equal(button.attributes['data-wide'], wide);
        assert.equal(button.style.flex, 'none');
    }
    const style = head.children.find((c) => c.id === 'zazo-order-bar-style');
    assert.ok(style && /::after \{ content: attr\(data-wide\); display: block;.*height: 0;.*visibility: hidden/.test(style.textContent),
        style && style.textContent);
    Zazo.createWorkspace(fakeElement('div'), { symbol: 'SPY', timeframe: '1D' });
    assert.equal(head.children.filter((c) => c.tagName === 'style').length, 1, 'one sheet for every workspace');

    w.buy.click();
    w.buy.click();
    await flush();
    assert.equal(w.status.textContent, 'Must be 999,999 or less');
    assert.equal(w.status.title, 'Must be 999,999 or less', 'a cut answer reads whole in its tooltip');
});
