'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { fakeTimers, flush } = require('./helpers.js');
const F = require('../modules/zazo_flow.js');


test('bucket and grid', () => {
    assert.equal(F.bucket(10.057, 0.01), 10.05);
    assert.equal(F.bucket(10.03, 0.01), 10.03);
    assert.equal(F.bucket(10, 0.09), 9.99);
    assert.equal(F.gridFor(5, 0), 0.01);
    assert.equal(F.gridFor(0.5, NaN), 0.0001);
    assert.equal(F.gridFor(5, 0.05), 0.05);
    assert.equal(F.estimateResMs(0, 1000 * 60000, 0), 60000);
    assert.equal(F.estimateResMs(0, 5000 * 60000, 15 * 60000), 5 * 60000);
    assert.equal(F.estimateResMs(0, 5000 * 60000, 2 * 60000), 60000);
});

test('a bar\'s unprinted volume spreads over at most 12 rows by where it closed', () => {
    const t0 = 600000;
    const prints = [{ time: t0, tick: 0.01, levels: [{ price: 10.5, buyVolume: 400, sellVolume: 0, buyCount: 2, sellCount: 0 }] }];
    const bars = [{ time: t0, open: 10, high: 11, low: 10, close: 10.75, volume: 1000 }];
    const out = F.withEstimates(prints, bars, 60000, () => 0.01);
    assert.equal(out.length, 1);
    assert.equal(out[0].tick, 0.09);
    const levels = out[0].levels;
    assert.equal(levels.length, 12);
    const total = (l) => l.buyVolume + l.sellVolume;
    const estimated = levels.reduce((s, l) => s + total(l), 0) - 400;
    assert.ok(Math.abs(estimated - 600) < 1e-6);
    const plain = levels.filter((l) => l.buyCount === 0);
    for (const l of plain) assert.ok(Math.abs(l.buyVolume / total(l) - 0.75) < 1e-9);
    for (let i = 1; i < levels.length; i++) assert.ok(Math.abs(levels[i].price - levels[i - 1].price - 0.09) < 1e-9);
    const flat = F.withEstimates([], [{ time: t0, high: 5, low: 5, close: 5, volume: 10 }], 60000, () => 0.01);
    assert.deepEqual(flat[0].levels, [{ price: 5, buyVolume: 5, sellVolume: 5, buyCount: 0, sellCount: 0 }]);
});

test('prints fill minute slices, bad rows are ignored, subscribers get touched slices', () => {
    const posted = [];
    const flow = F.create({ post: (m) => posted.push(m), mintick: () => 0.01 });
    const got = [];
    const stop = flow.feed.subscribeFootprints('AAPL', 120000, (s) => got.push(s));
    assert.deepEqual(posted, [{ t: 'flowSub', symbol: 'AAPL' }]);
    flow.onFlow({ s: 'AAPL', p: [[60001, 10, 5, 1], [130000, 10.011, 3, -1], [130500, 10.01, 2, 0], [131000, 10.01, 0, 1], [132000, 10.01, 1, 1]] });
    assert.equal(got.length, 1);
    assert.deepEqual(got[0], [{ time: 120000, tick: 0.01, levels: [{ price: 10.01, buyVolume: 1, sellVolume: 3, buyCount: 1, sellCount: 1 }] }]);
    flow.onFlow({ s: 'MSFT', p: [[1, 1, 1, 1]] });
    stop();
    flow.clear();
});

test('a request waits for the catch-up, at most 3 s', async () => {
    const t = fakeTimers();
    const flow = F.create({ post() {}, setTimeout: t.setTimeout, clearTimeout: t.clearTimeout });
    let answer = null;
    flow.feed.getFootprints('A', {}, 60000).then((a) => { answer = a; });
    await flush();
    assert.equal(answer, null);
    flow.onFlow({ s: 'A', p: [[60000, 10, 1, 1]], done: true });
    await flush();
    assert.equal(answer.slices.length, 1);
    let late = null;
    flow.feed.getFootprints('B', {}, 60000).then((a) => { late = a; });
    await flush();
    t.advance(2999);
    await flush();
    assert.equal(late, null);
    t.advance(1);
    await flush();
    assert.deepEqual(late, { slices: [], sliceMs: 60000 });
});

test('failed bars mark the range uncovered', async () => {
    const warned = [];
    const flow = F.create({ post() {}, bars: () => Promise.reject(new Error('boom')), warn: (w) => warned.push(w) });
    flow.onFlow({ s: 'A', p: [], done: true });
    const p = flow.feed.getFootprints('A', { from: 0, to: 600000 }, 60000);
    flow.onFlow({ s: 'A', p: [], done: true });
    const a = await p;
    assert.deepEqual(a.uncovered, [[0, 600001]]);
    assert.deepEqual(warned, ['order flow bars A: boom']);
    flow.clear();
});

test('a subscription re-added within 5 minutes keeps the symbol', () => {
    const t = fakeTimers();
    const posted = [];
    const flow = F.create({ post: (m) => posted.push(m.t), setTimeout: t.setTimeout, clearTimeout: t.clearTimeout });
    flow.feed.subscribeFootprints('A', 0, () => {})();
    t.advance(F.RELEASE_AFTER_MS - 1);
    const again = flow.feed.subscribeFootprints('A', 0, () => {});
    t.advance(F.RELEASE_AFTER_MS);
    assert.deepEqual(posted, ['flowSub']);
    again();
    t.advance(F.RELEASE_AFTER_MS);
    assert.deepEqual(posted, ['flowSub', 'flowUnsub']);
});
