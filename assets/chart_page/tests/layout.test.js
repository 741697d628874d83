'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const L = require('../modules/zazo_layout.js');

const q = (t) => 'kovex:' + t;

test('layout ids and cell counts', () => {
    const ids = [['3h', 'g1x3'], ['1+2', 'g1x3'], ['g5x1', '1'], ['g2x3', 'g2x3'], ['2v', '2v'], ['', '1'], [null, '1'], ['x', '1']];
    for (const [key, want] of ids) assert.equal(L.layoutId(key), want, String(key));
    const counts = [['g2x3', 6], ['1', 1], ['2h', 2], ['4', 4], ['8', 8], ['3h', 1], ['g4x4', 16]];
    for (const [id, want] of counts) assert.equal(L.cellCount(id), want, id);
});

test('new cells take the first timeframes no earlier cell shows', () => {
    const seeds = L.cellSeeds({ symbol: 'AAPL', interval: '60', style: null, unlinked: false, cells: [] }, q, 4);
    assert.deepEqual(seeds.c1, { symbol: 'kovex:AAPL', timeframe: '60' });
    assert.deepEqual([seeds.c2.timeframe, seeds.c3.timeframe, seeds.c4.timeframe], ['1D', '15', '5']);
    const daily = L.cellSeeds({ symbol: 'AAPL', interval: 'D', cells: [] }, q, 2);
    assert.equal(daily.c2.timeframe, '60');
});

test('saved cell symbols count only while the cells are unlinked', () => {
    const init = { symbol: 'AAPL', interval: '5', cells: [{ symbol: 'MSFT', interval: '1', style: 'bars' }] };
    assert.deepEqual(L.cellSeeds(init, q, 2).c2, { symbol: 'kovex:AAPL', timeframe: '1', priceStyle: 'bars' });
    assert.equal(L.cellSeeds(Object.assign({ unlinked: true }, init), q, 2).c2.symbol, 'kovex:MSFT');
});

test('reseed moves the first cell, and all cells when linked', () => {
    const seeds = () => ({ c1: { symbol: 'kovex:A' }, c2: { symbol: 'kovex:B' } });
    assert.deepEqual(L.reseed(seeds(), 'kovex:C', false), { c1: { symbol: 'kovex:C' }, c2: { symbol: 'kovex:B' } });
    assert.deepEqual(L.reseed(seeds(), 'kovex:C', true), { c1: { symbol: 'kovex:C' }, c2: { symbol: 'kovex:C' } });
});

test('the grid report keeps cells 1 to 3 in order', () => {
    const cells = [
        { id: 'c4', symbol: 'kovex:D', timeframe: '5' }, { id: 'c1', symbol: 'kovex:A' },
        { id: 'c5', symbol: 'kovex:E' }, { id: 'c2', symbol: 'kovex:B', timeframe: '15', priceStyle: 'line' },
    ];
    const strip = (s) => s.replace(/^kovex:/, '');
    assert.deepEqual(L.gridReport('g2x3', true, cells, strip), {
        layout: 'g2x3', unlinked: false,
        cells: [{ cell: 1, symbol: 'B', interval: '15', style: 'line' }, { cell: 3, symbol: 'D', interval: '5', style: null }],
    });
    assert.equal(L.cellIndex('c3'), 2);
    assert.equal(L.cellIndex('x3'), null);
});
