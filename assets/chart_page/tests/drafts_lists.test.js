'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const D = require('../modules/zazo_drafts.js');
const L = require('../modules/zazo_lists.js');

test('only lines with a positive price and a hex colour are drawn, on their own symbol', () => {
    const lines = [
        { symbol: 'kovex:AAPL', price: 10, color: '#22c55e' }, { symbol: 'aapl', price: 0, color: '#22c55e' },
        { symbol: 'AAPL', price: 10, color: 'red' }, { symbol: 'AAPL', price: '10', color: '#22c55e' },
        { symbol: 'MSFT', price: 5, color: '#ef4444' }, { symbol: 'aapl', price: 11, color: '#EF4444' },
    ];
    assert.deepEqual(D.forSymbol(lines, 'AAPL').map((l) => l.price), [10, 11]);
    assert.ok(D.sameSymbol('kovex:AAPL', 'aapl'));
    assert.ok(!D.sameSymbol('', 'kovex:'));
    assert.ok(!D.wantsNative(lines, 'TSLA'));
});

test('label texts', () => {
    const cases = [
        [{ label: 'Draft Buy 100 at 10' }, 'Buy 100 at 10'], [{ label: 'Draft Buy 100 at 10', live: true }, 'Buy 100 at 10 · Live'],
        [{ label: 'Buy Live', live: true }, 'Buy Live'], [{ label: '', live: true }, 'Live'],
        [{ label: 'x'.repeat(41) }, 'x'.repeat(39) + '…'], [{ label: 'y'.repeat(40) }, 'y'.repeat(40)],
    ];
    for (const [line, want] of cases) assert.equal(D.labelText(line), want);
    assert.equal(D.chipText(12.3456), '12.35');
    assert.equal(D.chipText(0.5), '0.5000');
    assert.equal(D.chipText(3, 20), '3.0000000000');
});

test('tags stack apart and stay inside the pane', () => {
    assert.deepEqual(D.layoutTags([100, 101, 102], 18, 2, 0, 400), [100, 120, 140]);
    assert.deepEqual(D.layoutTags([398, 399, 400], 18, 2, 0, 400), [351, 371, 391]);
    assert.deepEqual(D.layoutTags([2, 1], 18, 2, 0, 400), [29, 9]);
    assert.deepEqual(D.layoutTags([50], 18, 2, 0, 400), [50]);
});

test('a layer sits on exactly the charts with lines on their symbol', () => {
    const chart = (symbol) => ({ layers: {}, market: () => ({ symbol }), addLayer(id, f) { this.layers[id] = f; }, removeLayer(id) { delete this.layers[id]; } });
    const a = chart('kovex:AAPL');
    const b = chart('kovex:MSFT');
    let repaints = 0;
    D.install({}, { charts: () => [a, b], repaint: () => repaints++, recheck: false });
    D.setLines([{ symbol: 'AAPL', price: 10, color: '#22c55e', label: 'Buy' }]);
    assert.ok(a.layers[D.TYPE] && !b.layers[D.TYPE]);
    D.setLines([]);
    assert.ok(!a.layers[D.TYPE]);
    assert.equal(repaints, 2);
});

test('list members that are exits of their parent', () => {
    const parent = { id: 'p', symbol: 'AAPL', side: 'BUY', advancedOrderRole: 'ENTRY' };
    const cases = [
        [{ id: 'a', symbol: 'AAPL', side: 'SELL', advancedOrderRole: 'profit target' }, true],
        [{ id: 'b', symbol: 'AAPL', side: 'SELL', advancedOrderRole: 'CHILD', listParentSide: 'BUY' }, true],
        [{ id: 'c', symbol: 'AAPL', side: 'BUY', advancedOrderRole: 'CHILD', listParentSide: 'BUY' }, false],
        [{ id: 'd', symbol: 'AAPL', side: 'SELL', advancedOrderRole: 'CHILD' }, false],
        [{ id: 'e', symbol: 'MSFT', side: 'SELL', advancedOrderRole: 'STOP_LOSS' }, false],
    ];
    for (const [o, want] of cases) assert.equal(L.drawsOffParent(o, parent), want, o.id);
    assert.equal(L.exitOfParent({ advancedOrderRole: 'STOP-LOSS' }), true);
    assert.equal(L.drawsOffParent(parent, parent), false);
    assert.equal(L.drawsOffParent(cases[0][0], null), false);
});
