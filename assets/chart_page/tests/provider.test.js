'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { flush } = require('./helpers.js');
const KP = require('../page/bridge.js');
require('../page/provider.js');

const query = (path) => Object.fromEntries(new URL('http://x' + path).searchParams);

function setup(answer, extra = {}) {
    const asked = [];
    const posted = [];
    const diag = { ticks: 0, folds: 0, skipUnchanged: 0, noLp: 0 };
    const provider = KP.createProvider(Object.assign({
        get: (path) => { asked.push(path); return Promise.resolve(answer(path, asked.length)); },
        post: (m) => posted.push(m), diag, now: () => 1767625200000, defer: (f) => f(),
    }, extra));
    return { provider, asked, posted, diag };
}

test('an unserved minute chart fetches finer bars and more of them', async () => {
    const s = setup(() => ({ s: 'no_data' }));
    await s.provider.getBars('AAPL', '2', {});
    await s.provider.getBars('AAPL', '5', { session: 'regular' });
    const two = query(s.asked[0]);
    const five = query(s.asked[1]);
    assert.equal(s.asked[0].split('?')[0], '/v1/chart/history');
    assert.deepEqual([two.resolution, two.countback, two.includeExtended, two.firstDataRequest], ['1', '1000', 'true', '1']);
    assert.deepEqual([five.resolution, five.countback, five.includeExtended], ['5', '500', 'false']);
    await s.provider.getBars('AAPL', '5', { from: 1000, to: 2000 });
    assert.equal(query(s.asked[2]).countback, undefined);
    await assert.rejects(s.provider.getBars('AAPL', '10S', {}), { reason: 'timeframe' });
});

test('a symbol holding query separators stays one value of the history request', async () => {
    const s = setup(() => ({ s: 'no_data' }));
    await s.provider.getBars('A&resolution=D#x y', '5', {});
    const asked = query(s.asked[0]);
    assert.equal(asked.symbol, 'A&resolution=D#x y');
    assert.equal(asked.resolution, '5');
    assert.deepEqual(Object.keys(asked), ['symbol', 'resolution', 'from', 'to', 'countback', 'includeExtended', 'firstDataRequest']);
});

test('no_data with an earlier nextTime is followed once', async () => {
    const s = setup(() => ({ s: 'no_data', nextTime: 1767600000 }));
    assert.deepEqual(await s.provider.getBars('AAPL', '1D', {}), []);
    assert.equal(s.asked.length, 2);
    assert.equal(query(s.asked[1]).to, String(Math.ceil((1767600000 * 1000 + 1) / 1000)));
});

test('history rows: missing closes dropped, first of a time kept, sorted', async () => {
    const s = setup(() => ({ s: 'ok', t: [300, 60, 60, 120], c: [3, '1', 9, null], o: [3, 1, 9, 2], v: [1, 2, 3, 4] }));
    const bars = await s.provider.getBars('AAPL', '1', { from: 0, to: 400000 });
    assert.deepEqual(bars.map((b) => [b.time, b.close, b.high]), [[60000, 1, 1], [300000, 3, 3]]);
});

const tick = (o) => Object.assign({ s: 'AAPL', tms: 1767625200000 }, o);

async function liveSub(status) {
    const bar = { time: 1767625200000, open: 10, high: 10, low: 10, close: 10, volume: 5 };
    const s = setup(() => ({ s: 'ok', t: [bar.time / 1000], o: [10], h: [10], l: [10], c: [10], v: [5] }), { marketStatus: () => status });
    const got = [];
    await s.provider.getBars('AAPL', '1', {});
    s.provider.subscribe('AAPL', '1', (b) => got.push(b));
    await flush();
    return Object.assign(s, { got });
}

test('regular mode emits nothing while the market is closed', async () => {
    const s = await liveSub({ market: 'closed' });
    await s.provider.getBars('AAPL', '1', { session: 'regular' });
    s.provider.onTicks([tick({ lp: 11, px: 11, rl: 11, vd: 1 })]);
    assert.deepEqual(s.got, []);
    assert.equal(s.diag.noLp, 1);
});

test('an after-hours repeat of the close is skipped; a trade moves the bar', async () => {
    const s = await liveSub(null);
    assert.deepEqual(s.posted, [{ t: 'sub', symbol: 'AAPL', symbolType: 'equity' }]);
    s.provider.onTicks([tick({ px: 10, vd: 0 })]);
    assert.equal(s.diag.skipUnchanged, 1);
    s.provider.onTicks([tick({ px: 10.5, hi: 10.6, lo: 10.4, vd: 3, lp: 10.5 })]);
    assert.deepEqual(s.got.at(-1), { time: 1767625200000, open: 10, high: 10.6, low: 10, close: 10.5, volume: 8 });
    s.provider.onTicks([tick({ px: 11, vd: 1, tms: 1767625200000 + 60000 })]);
    assert.deepEqual(s.got.at(-1), { time: 1767625260000, open: 11, high: 11, low: 11, close: 11, volume: 1 });
    assert.equal(s.provider.lastPrice('AAPL'), 10.5);
});

test('two timeframes of one ticker share one sub and one unsub', async () => {
    const s = setup(() => ({ s: 'no_data' }));
    const a = s.provider.subscribe('MSFT', '1', () => {});
    const b = s.provider.subscribe('MSFT', '5', () => {});
    a(); a(); b();
    assert.deepEqual(s.posted.map((m) => m.t), ['sub', 'unsub']);
});

test('book and tape pushes reach their subscribers', async () => {
    const s = setup(() => ({ s: 'no_data' }));
    const books = [];
    const trades = [];
    const book = s.provider.subscribeBook('AAPL', (b) => books.push(b));
    const tape = s.provider.subscribeTrades('AAPL', (t, h) => trades.push([t, h]));
    s.provider.onBook({ s: 'AAPL', bids: [[1, 2], [3, 4]], asks: [[6, 1], [5, 1]] });
    assert.deepEqual(books[0].bids.map((l) => l.price), [3, 1]);
    assert.deepEqual(books[0].asks.map((l) => l.price), [5, 6]);
    s.provider.onTape({ s: 'AAPL', prints: [{ price: 5, size: 1, side: 0, tick: -1, seq: 7, ms: 5 }], history: false });
    assert.deepEqual(trades[0][0], [{ time: 5, side: 'sell', id: '7', price: 5, size: 1 }]);
    book.close(); tape.close();
    assert.deepEqual(s.posted.map((m) => m.t), ['depthSub', 'depthUnsub']);
});

test('scroll-back deepens the history by a chunk', () => {
    assert.equal(KP.deeperDepth(300), 800);
    assert.equal(KP.deeperDepth(8000), 13000);
    assert.equal(KP.deeperDepth(2000), 4000);
});
