'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const KP = require('../page/head.js');
require('../page/bridge.js');
require('../page/gestures.js');
require('../page/main.js');

function fakeWindow() {
    const posted = [];
    const style = () => ({});
    const win = {
        console: { error() {}, warn() {} }, addEventListener() {},
        ipc: { postMessage: (text) => posted.push(JSON.parse(text)) },
        document: { body: { style: style() }, getElementById: (id) => (id === 'stage' ? win.stage : null) },
        stage: { style: style() },
    };
    return { win, posted };
}

test('early pushes replay in order after an early layout, then exactly one boot', () => {
    const { win, posted } = fakeWindow();
    KP.installBuffer(win);
    win.__kovexPush({ t: 'theme', n: 1 });
    win.setLayout({ scale: 1, fullW: 10, fullH: 10 });
    win.__kovexInit({ symbol: 'AAPL' });
    win.__kovexSetSymbol('MSFT');
    win.setLayout({ scale: 1, fullW: 20, fullH: 20 });
    const seen = [];
    const layouts = [];
    KP.startDispatch(win, (m) => seen.push(m), (l) => { layouts.push(l.fullW); seen.push('layout'); }, KP.makePost(win));
    assert.deepEqual(seen, ['layout', { t: 'theme', n: 1 }, { t: 'init', doc: { symbol: 'AAPL' } }, { t: 'setSymbol', symbol: 'MSFT' }]);
    assert.deepEqual(layouts, [20]);
    assert.deepEqual(posted, [{ t: 'boot' }]);
    assert.equal(win.__kovexQueue, null);
    win.__kovexSetSymbol('TSLA');
    assert.deepEqual(seen.at(-1), { t: 'setSymbol', symbol: 'TSLA' });
    assert.equal(posted.length, 1);
});

test('a CSS scale of one half doubles the body and moves the stage', () => {
    const { win } = fakeWindow();
    let resized = 0;
    const setLayout = KP.makeSetLayout(win, () => resized++);
    setLayout({ pageZoom: 1.25, scale: 0.5, clipLeft: 30, clipTop: 5, fullW: 800, fullH: 600 });
    assert.equal(win.__hostZoom, 0.5);
    assert.equal(win.__pageZoom, 1.25);
    assert.equal(win.document.body.style.transform, 'scale(0.5)');
    assert.equal(win.document.body.style.width, '200%');
    assert.equal(win.stage.style.transform, 'translate(-30px, -5px)');
    setLayout({ pageZoom: 0, scale: 0.5, clipLeft: 0, clipTop: 0, fullW: 800, fullH: 600 });
    assert.equal(resized, 1);
    assert.equal(win.__pageZoom, 1);
    setLayout({ scale: 1, fullW: 900, fullH: 600 });
    assert.equal(win.document.body.style.transform, '');
    assert.equal(resized, 2);
});

test('page problems reach the host log', () => {
    const { win, posted } = fakeWindow();
    const listeners = {};
    win.addEventListener = (type, fn) => { listeners[type] = fn; };
    KP.installLog(win);
    win.console.warn('a', { b: 1 }, 2);
    win.console.error(new Error('boom'));
    listeners.error({ message: '', filename: '', lineno: 0 });
    listeners.unhandledrejection({ reason: new Error('lost') });
    assert.deepEqual(posted[0], { t: 'log', level: 'warn', msg: 'a {"b":1} 2' });
    assert.ok(posted[1].msg.startsWith('boom\n'));
    assert.deepEqual(posted.slice(2), [
        { t: 'log', level: 'error', msg: 'script error @ ?:0' },
        { t: 'log', level: 'error', msg: 'unhandledrejection: lost' },
    ]);
    win.ipc = null;
    win.console.error('no channel');
});

test('wheel gestures: Ctrl zooms with the negated delta at the real point, Alt pans, plain stays the kit\'s', () => {
    const raw = () => ({ x: 100, y: 40 });
    const wheel = (o) => Object.assign({ deltaX: 3, deltaY: 120, ctrlKey: false, metaKey: false, altKey: false }, o);
    assert.deepEqual(KP.wheelAction(wheel({ ctrlKey: true }), false, raw), { t: 'zoom', dy: -120, x: 100, y: 40 });
    assert.deepEqual(KP.wheelAction(wheel({ metaKey: true }), true, raw), { t: 'zoom', dy: -120, x: 100, y: 40 });
    assert.deepEqual(KP.wheelAction(wheel({ altKey: true }), false, raw), { t: 'pan', dx: -3, dy: -120 });
    assert.deepEqual(KP.wheelAction(wheel({}), true, raw), { t: 'pan', dx: -3, dy: -120 });
    assert.equal(KP.wheelAction(wheel({}), false, raw), null);
});
