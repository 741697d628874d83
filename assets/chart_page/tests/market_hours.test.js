'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const H = require('../modules/zazo_market_hours.js');
const T = require('../modules/zazo_timeframe.js');

const ny = (y, mo, d, h, mi) => T.fromNyClock(Date.UTC(y, mo - 1, d, h, mi));
const iso = (ms) => new Date(ms).toISOString();

test('weekday windows follow daylight saving and skip weekends', () => {
    assert.deepEqual(H.windows(ny(2026, 3, 7, 0, 0), ny(2026, 3, 8, 0, 0) - 1, '0930-1600'), []);
    assert.deepEqual(H.windows(ny(2026, 3, 7, 0, 0), ny(2026, 3, 8, 23, 0), '0930-1600'), []);
    const across = H.windows(ny(2026, 3, 6, 0, 0), ny(2026, 3, 10, 0, 0), '0930-1600');
    assert.deepEqual(across.map((w) => iso(w[0])), ['2026-03-06T14:30:00.000Z', '2026-03-09T13:30:00.000Z']);
    assert.deepEqual(H.windows(0, 0, '0930-1600'), []);
    assert.deepEqual(H.windows(0, 1e12, '1600-0930'), []);
});

const info = { session: '0930-1600', session_extended: '0400-2000', timezone: 'America/New_York' };
const day = { from: ny(2026, 3, 4, 0, 0), to: ny(2026, 3, 5, 0, 0) - 1 };
const today = (list) => list.filter((w) => w[0] >= day.from && w[0] < day.to && w[0] !== w[1]);

test('a closed status on a weekday after the grace period reads as a holiday', () => {
    const live = { market: 'closed', serverTime: iso(ny(2026, 3, 4, 3, 0)) };
    const now = ny(2026, 3, 4, 11, 0);
    assert.deepEqual(today(H.calendar(Object.assign({ session: 'extended' }, day), info, live, now)), []);
    assert.deepEqual(today(H.calendar(Object.assign({ session: 'regular' }, day), info, live, now)), []);
    assert.equal(H.status(now, info, live), 'holiday');
    const early = ny(2026, 3, 4, 4, 2);
    assert.equal(H.status(early, info, live), 'pre');
    assert.equal(today(H.calendar(Object.assign({ session: 'extended' }, day), info, live, early)).length, 1);
});

test('an early close ends the regular window at the server time', () => {
    const live = { market: 'closed', serverTime: iso(ny(2026, 3, 4, 13, 0)) };
    const now = ny(2026, 3, 4, 13, 30);
    assert.deepEqual(today(H.calendar(Object.assign({ session: 'regular' }, day), info, live, now)),
        [[ny(2026, 3, 4, 9, 30), ny(2026, 3, 4, 13, 0)]]);
});

test('a known live state adds a re-check marker to the list not used for now', () => {
    const live = { market: 'open', serverTime: iso(ny(2026, 3, 4, 10, 0)) };
    const now = ny(2026, 3, 4, 10, 0);
    const ext = H.calendar(Object.assign({ session: 'extended' }, day), info, live, now);
    assert.ok(ext.some((w) => w[0] === now + 60000 && w[1] === now + 60000));
    const reg = H.calendar(Object.assign({ session: 'regular' }, day), info, live, now);
    assert.ok(!reg.some((w) => w[0] === w[1]));
    assert.ok(!H.calendar(Object.assign({ session: 'extended' }, day), info, null, now).some((w) => w[0] === w[1]));
});

test('status without live state', () => {
    assert.equal(H.status(ny(2026, 3, 4, 10, 0), info, null), 'open');
    assert.equal(H.status(ny(2026, 3, 4, 17, 0), info, null), 'post');
    assert.equal(H.status(ny(2026, 3, 4, 22, 0), info, null), 'closed');
    assert.equal(H.status(ny(2026, 3, 7, 10, 0), info, null), 'closed');
});

test('session descriptions become single spans', () => {
    const cases = [
        ['0930-1600:23456', '0930-1600'], ['0400-0930,0930-1600,1600-2000', '0400-2000'],
        ['1800-1700', '1800-1700'], ['0000-0100:1|0400-0930,0930-2000:23456', '0400-2000'], ['x', null], [null, null],
    ];
    for (const [s, want] of cases) assert.equal(H.toSpan(s), want, String(s));
    assert.deepEqual(H.symbolSessions({ session: '0400-2000' }), { session: '0930-1600', session_extended: '0400-2000' });
    assert.deepEqual(H.symbolSessions({ session: '24x7' }), { session: '24x7', session_extended: null });
    assert.deepEqual(H.symbolSessions({ session: '0930-1600', subsessions: [{ id: 'premarket', session: '0400-0930' }, { id: 'postmarket', session: '1600-2000' }] }),
        { session: '0930-1600', session_extended: '0400-2000' });
    assert.deepEqual(H.symbolSessions({ session: '0930-1600', session_extended: '1000-1500' }), { session: '0930-1600', session_extended: '0930-1600' });
    assert.deepEqual(H.symbolSessions({}), { session: '0930-1600', session_extended: '0400-2000' });
});
