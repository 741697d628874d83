// The provider's footprint feed: one-minute slices of buy and sell volume per price, built
// from the program's classified trade prints, with the volume the prints do not cover
// estimated from the symbol's bars.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexFlow = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var MINUTE = 60000;
    var CATCH_UP_WAIT_MS = 3000;
    // Session profiles never subscribe and re-read every 30 s; an earlier release made the
    // program drop every print it had collected between two reads.
    var RELEASE_AFTER_MS = 5 * 60000;
    var ESTIMATE_RES = [1, 5, 15, 30, 60];
    var MAX_ESTIMATE_BARS = 2000;
    var MAX_ESTIMATE_LEVELS = 12;
    var MAX_ROWS = 15;

    function decimals(tick) {
        for (var d = 0; d <= 8; d++) {
            var scaled = tick * Math.pow(10, d);
            if (Math.abs(scaled - Math.round(scaled)) <= 1e-9) return d;
        }
        return 8;
    }

    function bucket(price, tick) {
        return Number((Math.floor(price / tick + 1e-9) * tick).toFixed(decimals(tick)));
    }

    function gridFor(price, mintick) {
        if (mintick > 0 && isFinite(mintick)) return mintick;
        return price < 1 ? 0.0001 : 0.01;
    }

    function estimateResMs(from, to, hint) {
        var cap = hint > 0 ? hint : MINUTE;
        for (var i = 0; i < ESTIMATE_RES.length; i++) {
            var size = ESTIMATE_RES[i] * MINUTE;
            if (size > cap || cap % size !== 0) break;
            if ((to - from) / size <= MAX_ESTIMATE_BARS) return size;
        }
        return MINUTE;
    }

    function levelsOf(slice) {
        return slice.levels.map(function (l) { return l; });
    }

    function addLevel(map, price, buy, sell, bc, sc) {
        var key = String(price);
        var level = map[key] || (map[key] = { price: price, buyVolume: 0, sellVolume: 0, buyCount: 0, sellCount: 0 });
        level.buyVolume += buy;
        level.sellVolume += sell;
        level.buyCount += bc;
        level.sellCount += sc;
    }

    function sortedLevels(map) {
        return Object.keys(map).map(function (k) { return map[k]; }).sort(function (a, b) { return a.price - b.price; });
    }

    // Served slices ({time, tick, levels}) with each bar's unprinted volume spread over its range.
    function withEstimates(slices, bars, barMs, tickOf) {
        var out = [];
        (slices || []).forEach(function (s) { out.push(s); });
        (bars || []).forEach(function (bar) {
            if (!(bar.time > 0) || !(bar.volume > 0) || !isFinite(bar.volume)) return;
            if (!isFinite(bar.low) || !isFinite(bar.high) || !isFinite(bar.close)) return;
            var end = bar.time + barMs;
            var inside = out.filter(function (s) { return s.time >= bar.time && s.time < end; });
            var printed = 0;
            inside.forEach(function (s) {
                levelsOf(s).forEach(function (l) { printed += l.buyVolume + l.sellVolume; });
            });
            var rest = bar.volume - printed;
            var range = bar.high - bar.low;
            var g = tickOf(bar.close);
            inside.forEach(function (s) { if (s.tick > g) g = s.tick; });
            if (range > 0) g = Number((g * Math.max(1, Math.ceil(range / g / MAX_ESTIMATE_LEVELS - 1e-9))).toFixed(decimals(g)));
            var map = {};
            inside.forEach(function (s) {
                s.levels.forEach(function (l) {
                    addLevel(map, bucket(l.price, g), l.buyVolume, l.sellVolume, l.buyCount, l.sellCount);
                });
            });
            if (rest > 0) {
                var share = range > 0 ? Math.max(0, Math.min(1, (bar.close - bar.low) / range)) : 0.5;
                if (range > 0) {
                    var start = bucket(bar.low, g);
                    for (var i = 0; i < MAX_ROWS; i++) {
                        var lo = start + i * g;
                        if (lo > bar.high + 1e-9) break;
                        var part = Math.max(0, Math.min(bar.high, lo + g) - Math.max(bar.low, lo)) / range;
                        var vol = rest * part;
                        addLevel(map, Number(lo.toFixed(decimals(g))), vol * share, vol * (1 - share), 0, 0);
                    }
                } else addLevel(map, bucket(bar.close, g), rest * share, rest * (1 - share), 0, 0);
            }
            out = out.filter(function (s) { return inside.indexOf(s) < 0; });
            var slice = { time: bar.time, tick: g, levels: sortedLevels(map) };
            if (slice.levels.length) {
                out.push(slice);
            }
        });
        return out.sort(function (a, b) { return a.time - b.time; });
    }

    function create(opts) {
        opts = opts || {};
        var post = opts.post || function () {};
        var setT = opts.setTimeout || function (f, ms) { return setTimeout(f, ms); };
        var clearT = opts.clearTimeout || function (t) { clearTimeout(t); };
        var warn = opts.warn || function () {};
        var entries = {};

        function entry(ticker) {
            var e = entries[ticker];
            if (!e) {
                e = entries[ticker] = { slices: {}, subs: [], ready: false, waiters: [], tick: null, timer: null };
                post({ t: 'flowSub', symbol: ticker });
            }
            if (e.timer !== null) {
                clearT(e.timer);
                e.timer = null;
            }
            return e;
        }

        function scheduleRelease(ticker) {
            var e = entries[ticker];
            if (!e || e.subs.length || e.timer !== null) return;
            e.timer = setT(function () {
                e.timer = null;
                if (entries[ticker] !== e || e.subs.length) return;
                delete entries[ticker];
                post({ t: 'flowUnsub', symbol: ticker });
            }, RELEASE_AFTER_MS);
        }

        function served(e, slice) {
            var levels = Object.keys(slice.levels).map(function (k) {
                var l = slice.levels[k];
                return { price: Number(k), buyVolume: l.buy, sellVolume: l.sell, buyCount: l.bc, sellCount: l.sc };
            }).sort(function (a, b) { return a.price - b.price; });
            return { time: slice.time, tick: e.tick, levels: levels };
        }

        function addRow(e, ticker, row) {
            var t = row[0];
            var price = row[1];
            var size = row[2];
            var side = row[3];
            if (!(t > 0) || !(price > 0) || !(size > 0) || (side !== 1 && side !== -1)) return null;
            if (e.tick === null) e.tick = gridFor(price, opts.mintick ? opts.mintick(ticker) : 0);
            var minute = t - (t % MINUTE);
            var slice = e.slices[minute] || (e.slices[minute] = { time: minute, levels: {} });
            var key = String(bucket(price, e.tick));
            var level = slice.levels[key] || (slice.levels[key] = { buy: 0, sell: 0, bc: 0, sc: 0 });
            if (side === 1) {
                level.buy += size;
                level.bc += 1;
            } else {
                level.sell += size;
                level.sc += 1;
            }
            return minute;
        }

        function onFlow(m) {
            var e = m && entries[m.s];
            if (!e) return;
            var touched = {};
            (Array.isArray(m.p) ? m.p : []).forEach(function (row) {
                var minute = Array.isArray(row) ? addRow(e, m.s, row) : null;
                if (minute !== null) touched[minute] = true;
            });
            var minutes = Object.keys(touched).map(Number).sort(function (a, b) { return a - b; });
            e.subs.slice().forEach(function (sub) {
                var list = minutes.filter(function (t) { return t + MINUTE > sub.since; })
                    .map(function (t) { return served(e, e.slices[t]); });
                if (!list.length) return;
                try {
                    sub.cb(list);
                } catch (err) {
                    warn('order flow subscriber: ' + (err && err.message ? err.message : err));
                }
            });
            if (m.done && !e.ready) {
                e.ready = true;
                e.waiters.splice(0).forEach(function (w) { w(); });
            }
        }

        function caughtUp(e) {
            if (e.ready) return Promise.resolve();
            return new Promise(function (resolve) {
                var done = false;
                var finish = function () {
                    if (done) return;
                    done = true;
                    clearT(timer);
                    resolve();
                };
                var timer = setT(finish, CATCH_UP_WAIT_MS);
                e.waiters.push(finish);
            });
        }

        function getFootprints(ticker, range, sliceMs) {
            range = range || {};
            var e = entry(ticker);
            var from = range.from;
            var to = range.to;
            var bounded = isFinite(from) && isFinite(to) && to >= from;
            var res = bounded ? estimateResMs(from, to, sliceMs) : MINUTE;
            var barsFailed = false;
            var loading = bounded && opts.bars
                ? Promise.resolve().then(function () { return opts.bars(ticker, res / MINUTE, from, to, range.session); })
                    .catch(function (err) {
                        barsFailed = true;
                        warn('order flow bars ' + ticker + ': ' + String(err && err.message ? err.message : err).slice(0, 200));
                        return null;
                    })
                : Promise.resolve(null);
            return Promise.all([loading, caughtUp(e)]).then(function (both) {
                var bars = both[0];
                var lo = isFinite(from) ? from : -Infinity;
                var hi = isFinite(to) ? to : Infinity;
                var slices = Object.keys(e.slices).map(Number).sort(function (a, b) { return a - b; })
                    .filter(function (t) { return t + MINUTE > lo && t <= hi; })
                    .map(function (t) { return served(e, e.slices[t]); });
                var answer = { slices: slices, sliceMs: MINUTE };
                if (barsFailed) answer.uncovered = [[from, to + 1]];
                else if (Array.isArray(bars)) {
                    var within = bars.filter(function (b) { return b.time + res > from && b.time <= to; });
                    answer.slices = withEstimates(slices, within, res, function (price) {
                        return gridFor(price, opts.mintick ? opts.mintick(ticker) : 0);
                    });
                    answer.sliceMs = res;
                }
                scheduleRelease(ticker);
                return answer;
            });
        }

        function subscribeFootprints(ticker, since, cb) {
            var e = entry(ticker);
            var sub = { since: since || 0, cb: cb };
            e.subs.push(sub);
            var live = true;
            return function unsubscribe() {
                if (!live) return;
                live = false;
                var i = e.subs.indexOf(sub);
                if (i >= 0) e.subs.splice(i, 1);
                scheduleRelease(ticker);
            };
        }

        function clear() {
            Object.keys(entries).forEach(function (k) {
                if (entries[k].timer !== null) clearT(entries[k].timer);
            });
            entries = {};
        }

        return {
            feed: {
                getFootprints: getFootprints, subscribeFootprints: subscribeFootprints,
                footprintCaps: function () { return { bulkFetch: true }; },
            },
            onFlow: onFlow, clear: clear,
        };
    }

    return {
        create: create, bucket: bucket, gridFor: gridFor, withEstimates: withEstimates, estimateResMs: estimateResMs,
        MINUTE: MINUTE, CATCH_UP_WAIT_MS: CATCH_UP_WAIT_MS, RELEASE_AFTER_MS: RELEASE_AFTER_MS,
    };
});
