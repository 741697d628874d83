'use strict';
// Timers the tests move by hand: `advance(ms)` runs what falls due, in order.
function fakeTimers() {
    const t = { now: 0, list: [] };
    t.setTimeout = (f, ms) => { const h = { f, at: t.now + ms }; t.list.push(h); return h; };
    t.clearTimeout = (h) => { t.list = t.list.filter((x) => x !== h); };
    t.advance = (ms) => {
        t.now += ms;
        for (const h of t.list.slice()) if (h.at <= t.now) { t.list = t.list.filter((x) => x !== h); h.f(); }
    };
    return t;
}

// Lets pending promise callbacks run.
const flush = async () => { for (let i = 0; i < 20; i++) await new Promise((r) => setImmediate(r)); };

module.exports = { fakeTimers, flush };
