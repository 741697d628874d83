'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { fakeTimers, flush } = require('./helpers.js');
const T = require('../modules/zazo_timeframe.js');

// A New York wall-clock time as an instant.
const ny = (y, mo, d, h, mi) => T.fromNyClock(Date.UTC(y, mo - 1, d, h, mi));

test('parse reads counts and units the history can serve', () => {
    const cases = [
        ['90', { tf: '90', label: '90 minutes' }], ['4h', { tf: '240', label: '4 hours' }],
        ['2D', null], ['2W', null], ['3M', { tf: '3M', label: '3 months' }], ['1441', null],
        ['m', null], ['05', null], ['1m', { tf: '1', label: '1 minute' }], ['1M', { tf: '1M', label: '1 month' }],
        ['1D', { tf: '1D', label: '1 day' }], ['W', null], ['1w', { tf: 'W', label: '1 week' }], ['60', { tf: '60', label: '1 hour' }],
        ['5x', null], [' 15 ', { tf: '15', label: '15 minutes' }],
    ];
    for (const [text, want] of cases) assert.deepEqual(T.parse(text), want, text);
});


test('typed timeframes commit on Enter or after the pause, and bad ones are rejected', () => {
    const timers = fakeTimers();
    const seen = { commit: [], reject: [], change: [] };
    const entry = new T.Entry({
        onCommit: (tf) => seen.commit.push(tf), onReject: (t) => seen.reject.push(t),
        onChange: (t, p) => seen.change.push([t, p && p.tf]), setTimeout: timers.setTimeout, clearTimeout: timers.clearTimeout,
    });
    assert.equal(entry.key('a'), false);
    assert.equal(entry.key('1'), true);
    assert.equal(entry.key('5'), true);
    assert.equal(entry.key('Shift'), false);
    assert.equal(entry.key('Enter'), true);
    assert.deepEqual(seen.commit, ['15']);
    entry.key('1');
    timers.advance(999);
    assert.deepEqual(seen.commit, ['15']);
    timers.advance(1);
    assert.deepEqual(seen.commit, ['15', '1']);
    entry.key('1'); entry.key('x'); entry.key('Enter');
    assert.deepEqual(seen.reject, ['1x']);
    entry.key('2'); assert.equal(entry.key('ArrowLeft'), false);
    assert.deepEqual(seen.change.at(-1), ['', null]);
    entry.key('1'); for (const k of '234567') entry.key(k);
    assert.equal(entry.text, '123456');
});

test('seeds ignore a stale head load and go stale themselves', () => {
    let now = 1000;
    const seeds = new T.Seeds(() => now);
    assert.deepEqual(seeds.seed('A#min1'), {});
    const old = seeds.begin('A#min1');
    const fresh = seeds.begin('A#min1');
    assert.deepEqual(seeds.seed('A#min1'), { pending: true });
    assert.equal(seeds.done('A#min1', old, { time: 1 }), null);
    assert.equal(seeds.fail('A#min1', old), false);
    assert.equal(seeds.done('A#min1', fresh, { time: 5, close: 2 }), 'seed');
    assert.deepEqual(seeds.seed('A#min1'), { bar: { time: 5, close: 2 } });
    seeds.keep('A#min1', { time: 4 });
    assert.equal(seeds.seed('A#min1').bar.time, 5);
    now += 5001;
    assert.deepEqual(seeds.seed('A#min1'), {});
    const empty = seeds.begin('B');
    assert.equal(seeds.done('B', empty, null), 'empty');
});

test('a switch restarts from the configured depth', () => {
    assert.deepEqual(T.marketChange({ timeframe: '5' }, { timeframe: '1', symbol: 'A' }, 0), { timeframe: '5', bars: 500 });
    assert.deepEqual(T.marketChange({ symbol: 'B' }, { timeframe: '1', symbol: 'A' }, 800), { symbol: 'B', bars: 800 });
    assert.deepEqual(T.marketChange({ bars: 900 }, { symbol: 'A' }, 500), { bars: 900 });
    assert.deepEqual(T.marketChange({ timeframe: '1' }, { timeframe: '1' }, 500), { timeframe: '1' });
});

test('the menu adds saved timeframes in canonical form, sorted by length', () => {
    assert.deepEqual(T.pickerTimeframes(['2h', '1D', '7', '2D', 'bad', '3M', '7m']),
        ['1', '2', '3', '5', '7', '10', '15', '30', '45', '60', '120', '240', 'D', 'W', 'M', '3M']);
});

test('unserved minute counts fetch a finer served timeframe', () => {
    assert.deepEqual(T.source({ kind: 'min', n: 2 }), { tf: { kind: 'min', n: 1 }, factor: 2 });
    assert.deepEqual(T.source({ kind: 'min', n: 10 }), { tf: { kind: 'min', n: 5 }, factor: 2 });
    assert.deepEqual(T.source({ kind: 'min', n: 120 }), { tf: { kind: 'min', n: 60 }, factor: 2 });
    assert.deepEqual(T.source({ kind: 'min', n: 5 }), { tf: { kind: 'min', n: 5 }, factor: 1 });
    assert.equal(T.sourceCount(500, 7), 3500);
    assert.equal(T.sourceCount(5000, 7), 20000);
    assert.equal(T.sourceCount(500, 1), 500);
});

test('the New York clock follows daylight saving', () => {
    assert.equal(T.nyClock(Date.UTC(2026, 0, 5, 14, 30)), Date.UTC(2026, 0, 5, 9, 30));
    assert.equal(T.nyClock(Date.UTC(2026, 6, 6, 13, 30)), Date.UTC(2026, 6, 6, 9, 30));
    assert.equal(T.fromNyClock(Date.UTC(2026, 10, 1, 1, 30)), Date.UTC(2026, 10, 1, 5, 30));
});

test('a 2 h chart merges hourly bars from 9:30 and drops a partial first day', () => {
    const bar = (t, o, v) => ({ time: t, open: o, high: o + 1, low: o - 1, close: o, volume: v });
    const day = [0, 1, 2, 3].map((i) => bar(ny(2026, 3, 3, 9 + i, 30), 10 + i, 100));
    const partial = [bar(ny(2026, 3, 2, 13, 15), 5, 1)];
    const merged = T.mergeBars(partial.concat(day), { kind: 'min', n: 120 });
    assert.deepEqual(merged.map((b) => b.time), [ny(2026, 3, 3, 9, 30), ny(2026, 3, 3, 11, 30)]);
    assert.deepEqual(merged[0], { time: ny(2026, 3, 3, 9, 30), open: 10, high: 12, low: 9, close: 11, volume: 200 });
    const five = T.mergeBars([bar(ny(2026, 3, 3, 9, 30), 1, 1), bar(ny(2026, 3, 3, 9, 35), 2, 1), bar(ny(2026, 3, 3, 9, 40), 3, 1)], { kind: 'min', n: 10 });
    assert.deepEqual(five.map((b) => b.volume), [2, 1]);
    const same = [bar(1, 1, 1)];
    assert.equal(T.mergeBars(same, { kind: 'min', n: 5 }), same);
});

test('bar stamps step from the newest bar', () => {
    const daily = ny(2026, 3, 3, 16, 0);
    assert.equal(T.nextBarTime({ kind: 'D', n: 1 }, daily, ny(2026, 3, 4, 4, 30), false), ny(2026, 3, 4, 16, 0));
    assert.equal(T.nextBarTime({ kind: 'D', n: 1 }, daily, ny(2026, 3, 3, 17, 0), false), daily);
    const open = ny(2026, 3, 3, 9, 30);
    assert.equal(T.nextBarTime({ kind: 'min', n: 5 }, open, ny(2026, 3, 3, 9, 41), false), ny(2026, 3, 3, 9, 40));
    assert.equal(T.nextBarTime({ kind: 'min', n: 5 }, open, open - 1000, false), open);
    assert.equal(T.nextBarTime({ kind: 'min', n: 7 }, open, ny(2026, 3, 4, 4, 3), true), ny(2026, 3, 4, 4, 3));
    assert.equal(T.nextBarTime({ kind: 'M', n: 3 }, ny(2026, 1, 1, 0, 0), ny(2026, 5, 10, 0, 0), false), ny(2026, 4, 1, 0, 0));
    assert.equal(T.historyGap({ kind: 'min', n: 1 }, open, open + 180000), true);
    assert.equal(T.historyGap({ kind: 'min', n: 1 }, open, open + 60000), false);
    assert.equal(T.historyGap({ kind: 'D', n: 1 }, open, open + 3 * 86400000), false);
});
