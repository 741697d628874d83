'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');

// The kit stand-in sets its global on a window; a bare one is enough to load it.
global.window = global.window || { document: {}, console };
require('../kit/kit.js');
const Zazo = global.window.Zazo;

test('intraday time labels read the exchange clock and daily labels the bar date', () => {
    const cases = [
        // 17:55 UTC in June is 13:55 New York (daylight time), whatever the machine's zone.
        [Date.UTC(2024, 5, 4, 17, 55), '1', 'exchange', '13:55'],
        [Date.UTC(2024, 0, 2, 14, 30), '5', 'exchange', '09:30'],
        [Date.UTC(2024, 0, 2, 14, 30), '60', undefined, '09:30'],
        [Date.UTC(2024, 0, 2, 14, 30), '1', 'UTC', '14:30'],
        // A daily bar is stamped at 00:00 UTC of its date.
        [Date.UTC(2024, 0, 2), '1D', 'exchange', '01-02'],
        [Date.UTC(2024, 0, 2), 'W', 'exchange', '01-02'],
    ];
    for (const [time, timeframe, zone, label] of cases) {
        assert.equal(Zazo.timeLabel(time, timeframe, zone), label, `${timeframe} ${zone}`);
    }
});
