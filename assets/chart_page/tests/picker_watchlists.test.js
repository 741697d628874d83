'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { fakeTimers, flush } = require('./helpers.js');
const KP = require('../page/bridge.js');
require('../page/picker.js');
require('../page/watchlists.js');


test('typing searches once, upper-cased, 150 ms after the last key; old answers are dropped', async () => {
    const t = fakeTimers();
    const asked = [];
    const answers = [];
    const got = [];
    const search = KP.createSearch({
        get: (p) => { asked.push(p); return new Promise((r) => answers.push(r)); }, onResults: (l) => got.push(l),
        setTimeout: t.setTimeout, clearTimeout: t.clearTimeout,
    });
    search('a'); search('aap'); search('aapl');
    t.advance(149);
    assert.deepEqual(asked, []);
    t.advance(1);
    assert.deepEqual(asked, ['/v1/chart/search?limit=30&query=AAPL']);
    search('msft');
    t.advance(150);
    answers[0]([{ symbol: 'AAPL' }]);
    answers[1]([{ ticker: 'MSFT', description: 'Microsoft' }, { description: 'no ticker' }]);
    await flush();
    assert.deepEqual(got, [[{ ticker: 'MSFT', description: 'Microsoft', type: undefined, exchange: '' }]]);
});

const q = (s) => 'kovex:' + s;
function lists(extra = {}) {
    const posted = [];
    const applied = [];
    const t = fakeTimers();
    const store = {};
    const wl = KP.createWatchlists(Object.assign({
        post: (m) => posted.push(m), qualify: q, controller: () => ({ setState: (s) => applied.push(s) }),
        storage: { getItem: (k) => store[k] || null, setItem: (k, v) => { store[k] = v; } },
        setTimeout: t.setTimeout, clearTimeout: t.clearTimeout,
    }, extra));
    return { wl, posted, applied, t, store };
}

test('the first set resolves the waiting load; no lists gives the placeholder', async () => {
    const s = lists();
    const loading = s.wl.storage.load();
    s.wl.onPush({ t: 'watchlists', lists: [] });
    const state = await loading;
    assert.deepEqual(state.lists, [{ id: 'wl-empty', name: 'Watchlist', entries: [] }]);
    assert.ok(s.store['kovex.watchlists.local']);
});

test('section headers survive only while the symbols are unchanged', () => {
    const prev = { lists: [{ id: 'kovex-1', name: 'A', entries: [{ kind: 'section', title: 'Tech' }, { kind: 'symbol', symbol: 'kovex:aapl' }] }] };
    const same = KP.watchlistStateFrom({ lists: [{ id: 1, name: 'A', symbols: ['AAPL'] }], selected: 1 }, prev, q);
    assert.equal(same.lists[0].entries.length, 2);
    const changed = KP.watchlistStateFrom({ lists: [{ id: 1, name: 'A', symbols: ['AAPL', 'MSFT'] }], selected: 7 }, prev, q);
    assert.deepEqual(changed.lists[0].entries, [{ kind: 'symbol', symbol: 'kovex:AAPL' }, { kind: 'symbol', symbol: 'kovex:MSFT' }]);
    assert.equal(changed.activeId, 'kovex-1');
});

const panel = (lists, active) => ({ lists, activeId: active, columns: {}, sparklines: true, details: true });
const sym = (s) => ({ kind: 'symbol', symbol: q(s) });

test('a list another view created is never dropped by a save from this page', async () => {
    const s = lists();
    s.wl.storage.load();
    s.wl.onPush({ lists: [{ id: 1, name: 'A', symbols: ['AAPL'] }], selected: 1 });
    s.wl.storage.save(panel([{ id: 'kovex-1', name: 'A', entries: [sym('AAPL'), sym('MSFT')] }], 'kovex-1'));
    // Another view adds a list while this page's save is still on its way.
    s.wl.onPush({ lists: [{ id: 1, name: 'A', symbols: ['AAPL'] }, { id: 2, name: 'New', symbols: ['TSLA'] }], selected: 1 });
    s.wl.storage.save(panel([{ id: 'kovex-1', name: 'A', entries: [sym('MSFT')] }], 'kovex-1'));
    assert.deepEqual(s.posted.at(-1), {
        t: 'watchlistSave', active: 1,
        lists: [{ id: 1, name: 'A', symbols: ['MSFT'] }, { id: 2, name: 'New', symbols: ['TSLA'] }],
    });
    s.t.advance(KP.WL_SETTLE_MS);
    assert.deepEqual(s.applied.at(-1).lists.map((l) => l.id), ['kovex-1', 'kovex-2']);
});

test('a list deleted on the panel is left out', () => {
    const s = lists();
    s.wl.storage.load();
    s.wl.onPush({ lists: [{ id: 1, name: 'A', symbols: [] }, { id: 2, name: 'B', symbols: [] }], selected: 1 });
    s.wl.storage.save(panel([{ id: 'kovex-1', name: 'A', entries: [] }], 'kovex-1'));
    assert.deepEqual(s.posted.at(-1).lists, [{ id: 1, name: 'A', symbols: [] }]);
});

test('an edit on a list not yet named waits for the first save, then goes with its id', () => {
    const s = lists();
    s.wl.storage.load();
    s.wl.onPush({ lists: [{ id: 1, name: 'A', symbols: [] }], selected: 1 });
    const created = [{ id: 'kovex-1', name: 'A', entries: [] }, { id: 'p9', name: 'Mine', entries: [] }];
    s.wl.storage.save(panel(created, 'p9'));
    assert.equal(s.posted.length, 1);
    s.wl.storage.save(panel([created[0], { id: 'p9', name: 'Mine', entries: [sym('NVDA')] }], 'p9'));
    assert.equal(s.posted.length, 1);
    s.wl.onPush({ lists: [{ id: 1, name: 'A', symbols: [] }, { id: 5, name: 'Mine', symbols: [] }], selected: 1 });
    assert.deepEqual(s.posted.at(-1), { t: 'watchlistSave', active: 5, lists: [{ id: 1, name: 'A', symbols: [] }, { id: 5, name: 'Mine', symbols: ['NVDA'] }] });
    assert.equal(s.applied.at(-1).activeId, 'kovex-5');
});

test('a busy echo leaves the panel as edited; a refused save restores the set', () => {
    const s = lists();
    s.wl.storage.load();
    s.wl.onPush({ lists: [{ id: 1, name: 'A', symbols: [] }], selected: 1 });
    s.wl.storage.save(panel([{ id: 'kovex-1', name: 'A', entries: [sym('X')] }], 'kovex-1'));
    const before = s.applied.length;
    s.wl.onPush({ lists: [{ id: 1, name: 'A', symbols: [] }], selected: 1, busy: true });
    assert.equal(s.applied.length, before);
    s.wl.onPush({ lists: [{ id: 1, name: 'A', symbols: [] }], selected: 1, error: 'no' });
    assert.deepEqual(s.applied.at(-1).lists[0].entries, []);
});
