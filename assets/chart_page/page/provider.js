// The page's data provider: history and symbol facts over the host bridge, live bars folded
// from the host's tick snapshots, the host's book and tape, calendars and order-flow footprints.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});
    var need = function (name, file) {
        return root[name] || (typeof require === 'function' ? require('../modules/' + file) : null);
    };
    var TF = need('KovexTimeframe', 'zazo_timeframe.js');
    var MH = need('KovexMarketHours', 'zazo_market_hours.js');
    var Flow = need('KovexFlow', 'zazo_flow.js');

    var MAX_HELD = 4096;
    var MAX_TRADES = 200;
    var SUPPORTED = ['1', '3', '5', '15', '30', '45', '60', '120', '180', '240', '1D', 'W', '1M', '3M', '6M', '12M'];

    // Parsed timeframe: {kind: "min" | "D" | "W" | "M" | "S", n}.
    function parseTf(text) {
        var m = /^([0-9]*)([A-Za-z]*)$/.exec(String(text == null ? '' : text).trim());
        if (!m) return null;
        var n = m[1] === '' ? 1 : Number(m[1]);
        if (!(n >= 1)) return null;
        var u = m[2];
        if (u === '' || u === 'm' || u === 'min') return { kind: 'min', n: n };
        if (u === 'h' || u === 'H') return { kind: 'min', n: n * 60 };
        if (u === 'D' || u === 'd') return { kind: 'D', n: n };
        if (u === 'W' || u === 'w') return { kind: 'W', n: n };
        if (u === 'M') return { kind: 'M', n: n };
        if (u === 'S' || u === 's') return { kind: 'S', n: n };
        return null;
    }

    function resolution(p) {
        return p.kind === 'min' ? String(p.n) : p.n + p.kind;
    }

    function tfKey(p) {
        return p.kind + p.n;
    }

    function barSeconds(p) {
        if (p.kind === 'min') return p.n * 60;
        if (p.kind === 'D') return p.n * 86400;
        if (p.kind === 'W') return p.n * 604800;
        if (p.kind === 'M') return p.n * 2629800;
        return 60;
    }

    function number(v) {
        var n = typeof v === 'string' && v.trim() !== '' ? Number(v) : v;
        return typeof n === 'number' ? n : NaN;
    }

    function isNum(v) {
        return typeof v === 'number' && isFinite(v);
    }

    function reason(e, max) {
        return String(e && e.message ? e.message : e).slice(0, max);
    }

    function unavailable(symbol, tf) {
        var err = new Error('timeframe ' + tf + ' is not available for ' + symbol);
        err.name = 'DataUnavailableError';
        err.reason = 'timeframe';
        err.symbol = symbol;
        err.timeframe = tf;
        err.finest = '1';
        err.defaultTimeframe = '1D';
        return err;
    }

    function createProvider(opts) {
        var get = opts.get;
        var post = opts.post;
        var diag = opts.diag || { ticks: 0, folds: 0, skipUnchanged: 0, noLp: 0 };
        var now = opts.now || function () { return Date.now(); };
        var warn = opts.warn || function () {};
        var marketStatus = opts.marketStatus || function () { return null; };
        var defer = opts.defer || function (f) { setTimeout(f, 0); };
        var seeds = new TF.Seeds(now);
        var subs = [];
        var refs = {};
        var types = {};
        var modes = {};
        var last = {};
        var infos = {};
        var depth = {};

        function fetchHistory(ticker, p, range) {
            range = range || {};
            var to = range.to != null ? range.to : now();
            var src = TF.source(p);
            var count = TF.sourceCount(range.limit > 0 ? range.limit : 500, src.factor);
            var pad = src.tf.kind === 'min' ? 4 : 1.8;
            var from = range.from != null ? range.from : to - count * barSeconds(src.tf) * 1000 * pad;
            var regular = p.kind === 'min' && range.session === 'regular';
            var res = resolution(src.tf);
            var ask = function (upTo, followed) {
                var query = {
                    symbol: ticker, resolution: res, from: Math.floor(from / 1000), to: Math.ceil(upTo / 1000),
                    countback: range.from == null ? count : null, includeExtended: !regular,
                    firstDataRequest: range.to == null ? 1 : 0,
                };
                return get('/v1/chart/history?' + KP.qs(query)).then(function (body) {
                    if (!body || body.s === 'error') {
                        throw new Error('history ' + ticker + '/' + res + ': ' + ((body && body.errmsg) || 'bad response'));
                    }
                    if (body.s === 'no_data' || !Array.isArray(body.t) || body.t.length === 0) {
                        var next = number(body.nextTime);
                        if (range.from == null && next > 0 && next * 1000 < upTo && !followed) return ask(next * 1000 + 1, true);
                        return [];
                    }
                    var rows = [];
                    for (var i = 0; i < body.t.length; i++) {
                        var close = number(body.c && body.c[i]);
                        var bar = {
                            time: number(body.t[i]) * 1000, close: close,
                            open: Array.isArray(body.o) ? number(body.o[i]) : close,
                            high: Array.isArray(body.h) ? number(body.h[i]) : close,
                            low: Array.isArray(body.l) ? number(body.l[i]) : close,
                            volume: Array.isArray(body.v) ? number(body.v[i]) : 0,
                        };
                        if (isNum(bar.time) && isNum(bar.close)) rows.push(bar);
                    }
                    rows.sort(function (a, b) { return a.time - b.time; });
                    var unique = rows.filter(function (b, i) { return i === 0 || b.time !== rows[i - 1].time; });
                    return TF.mergeBars(unique, p);
                });
            };
            return ask(to, false);
        }

        function keyOf(ticker, p) {
            return ticker + '#' + tfKey(p);
        }

        function reseed(key, bar) {
            subs.forEach(function (s) {
                if (s.key === key && s.live && (!s.lastBar || bar.time >= s.lastBar.time)) seedSub(s, bar);
            });
        }

        function fetchForming(s) {
            fetchHistory(s.ticker, s.p, { limit: 2 }).then(function (bars) {
                var bar = bars[bars.length - 1];
                if (s.live && bar && TF.adopt(s.lastBar, bar)) seedSub(s, bar);
            }, function () {});
        }

        function getBars(ticker, timeframe, range) {
            range = range || {};
            modes[ticker] = range.session === 'regular' ? 'regular' : 'extended';
            var p = parseTf(timeframe);
            if (!p || p.kind === 'S') return Promise.reject(unavailable(ticker, timeframe));
            var key = keyOf(ticker, p);
            var tok = range.to == null ? seeds.begin(key) : null;
            return fetchHistory(ticker, p, range).then(function (bars) {
                if (tok !== null) {
                    var outcome = seeds.done(key, tok, bars[bars.length - 1] || null);
                    if (outcome === 'seed') reseed(key, bars[bars.length - 1]);
                    else if (outcome === 'empty') subs.forEach(function (s) { if (s.key === key && !s.lastBar) fetchForming(s); });
                }
                return bars;
            }, function (err) {
                if (tok !== null && seeds.fail(key, tok)) subs.forEach(function (s) { if (s.key === key && !s.lastBar) fetchForming(s); });
                warn('getBars ' + ticker + '/' + timeframe + ' failed: ' + reason(err, 300));
                throw err;
            });
        }

        function getSymbolInfo(ticker) {
            return get('/v1/chart/symbols?' + KP.qs({ symbol: ticker })).then(function (b) {
                if (!b || b.s === 'error' || (!b.name && !b.ticker)) return undefined;
                var sessions = MH.symbolSessions(b);
                var type = b.type || 'stock';
                types[ticker] = type === 'option' ? 'option' : 'equity';
                var minmov = number(b.minmov) > 0 ? number(b.minmov) : 1;
                var pricescale = number(b.pricescale) > 0 ? number(b.pricescale) : 100;
                var info = {
                    ticker: ticker, description: b.description || ticker, type: type,
                    exchange: b.listed_exchange || b.exchange || '', currency: b.currency_code || 'USD',
                    timezone: b.timezone || 'America/New_York', session: sessions.session,
                    session_extended: sessions.session_extended, mintick: minmov / pricescale, pricescale: pricescale,
                    finestTimeframe: '1', defaultTimeframe: '1D',
                };
                infos[ticker] = info;
                return info;
            }).catch(function (err) {
                warn('symbol info ' + ticker + ' failed: ' + reason(err, 200));
                return undefined;
            });
        }

        function emit(s) {
            diag.folds++;
            try {
                s.cb(Object.assign({}, s.lastBar));
            } catch (e) {
                warn('onBar failed: ' + reason(e, 200));
            }
        }

        function barPrice(s, tick) {
            if (modes[s.ticker] === 'regular') {
                var st = marketStatus();
                if (!st || st.market !== 'open') return null;
                var rl = isNum(tick.rl) ? tick.rl : (isNum(tick.lp) ? tick.lp : null);
                if (rl === null) return null;
                var inRange = isNum(tick.px) && tick.px === rl;
                return { price: rl, hi: inRange ? tick.hi : NaN, lo: inRange ? tick.lo : NaN };
            }
            if (!isNum(tick.px)) return null;
            return { price: tick.px, hi: tick.hi, lo: tick.lo };
        }

        function fold(s, tick, sizeOverride) {
            var bp = barPrice(s, tick);
            if (!bp) {
                diag.noLp++;
                return;
            }
            if (!s.lastBar || s.filling) {
                if (s.held.length < MAX_HELD) s.held.push(tick);
                return;
            }
            var size = sizeOverride !== undefined ? sizeOverride : (isNum(tick.vd) ? tick.vd : 0);
            var t = isNum(tick.tms) ? tick.tms : now();
            var barTime = TF.nextBarTime(s.p, s.lastBar.time, t, s.merged);
            if (barTime !== s.lastBar.time) {
                if (s.seededAt === s.lastBar.time && TF.historyGap(s.p, s.lastBar.time, barTime)) {
                    s.held.push(tick);
                    gapFill(s, barTime);
                    return;
                }
                s.lastBar = { time: barTime, open: bp.price, high: bp.price, low: bp.price, close: bp.price, volume: size };
                emit(s);
                return;
            }
            var hi = isNum(bp.hi) ? Math.max(bp.hi, bp.price) : bp.price;
            var lo = isNum(bp.lo) ? Math.min(bp.lo, bp.price) : bp.price;
            var b = s.lastBar;
            if (bp.price === b.close && size === 0 && hi === bp.price && lo === bp.price) {
                diag.skipUnchanged++;
                return;
            }
            b.high = Math.max(b.high, hi);
            b.low = Math.min(b.low, lo);
            b.close = bp.price;
            b.volume = (b.volume || 0) + size;
            emit(s);
        }

        function replay(s) {
            var held = s.held.splice(0);
            held.forEach(function (tick) {
                var t = isNum(tick.tms) ? tick.tms : now();
                var inSeed = s.lastBar && s.seededAt === s.lastBar.time && TF.nextBarTime(s.p, s.lastBar.time, t, s.merged) === s.lastBar.time;
                fold(s, tick, inSeed ? 0 : undefined);
            });
        }

        function seedSub(s, bar) {
            s.lastBar = Object.assign({}, bar);
            s.seededAt = bar.time;
            replay(s);
        }

        function gapFill(s, barTime) {
            s.filling = true;
            s.seededAt = null;
            var from = s.lastBar.time;
            var limit = Math.min(Math.ceil((barTime - from) / (Math.max(1, s.p.n) * 60000)) + 2, 500);
            fetchHistory(s.ticker, s.p, { limit: limit }).then(function (bars) {
                bars.forEach(function (b) {
                    if (b.time > s.lastBar.time && b.time < barTime) {
                        s.lastBar = Object.assign({}, b);
                        emit(s);
                    }
                });
            }, function (err) {
                warn('gap fill ' + s.ticker + ' failed: ' + reason(err, 200));
            }).then(function () {
                s.filling = false;
                if (s.live) replay(s);
            });
        }

        function subscribe(ticker, timeframe, cb) {
            var p = parseTf(timeframe);
            if (!p || p.kind === 'S') return function () {};
            var key = keyOf(ticker, p);
            var seed = seeds.seed(key);
            var s = {
                ticker: ticker, p: p, key: key, cb: cb, lastBar: seed.bar || null, seededAt: seed.bar ? seed.bar.time : null,
                held: [], filling: false, live: true, merged: TF.source(p).factor > 1,
            };
            subs.push(s);
            refs[ticker] = (refs[ticker] || 0) + 1;
            if (refs[ticker] === 1) post({ t: 'sub', symbol: ticker, symbolType: types[ticker] || 'equity' });
            if (!seed.bar && !seed.pending) fetchForming(s);
            return function unsubscribe() {
                if (!s.live) return;
                s.live = false;
                subs.splice(subs.indexOf(s), 1);
                if (s.lastBar) seeds.keep(key, s.lastBar);
                refs[ticker]--;
                if (refs[ticker] === 0) {
                    delete refs[ticker];
                    post({ t: 'unsub', symbol: ticker });
                }
            };
        }

        function onTicks(list) {
            (Array.isArray(list) ? list : []).forEach(function (tick) {
                diag.ticks++;
                if (isNum(tick.lp)) last[tick.s] = tick.lp;
                subs.slice().forEach(function (s) { if (s.ticker === tick.s) fold(s, tick); });
            });
        }

        function depthEntry(ticker) {
            var e = depth[ticker];
            if (!e) {
                e = depth[ticker] = { books: [], trades: [], book: null, prints: [] };
                post({ t: 'depthSub', symbol: ticker });
            }
            return e;
        }

        function dropDepth(ticker) {
            var e = depth[ticker];
            if (e && !e.books.length && !e.trades.length) {
                delete depth[ticker];
                post({ t: 'depthUnsub', symbol: ticker });
            }
        }

        function subscribeBook(ticker, cb) {
            var e = depthEntry(ticker);
            e.books.push(cb);
            defer(function () { if (e.book && e.books.indexOf(cb) >= 0) cb(e.book); });
            return { close: function () { var i = e.books.indexOf(cb); if (i >= 0) { e.books.splice(i, 1); dropDepth(ticker); } } };
        }

        function subscribeTrades(ticker, cb) {
            var e = depthEntry(ticker);
            e.trades.push(cb);
            defer(function () { if (e.trades.indexOf(cb) >= 0 && e.prints.length) cb(e.prints.slice(), true); });
            return { close: function () { var i = e.trades.indexOf(cb); if (i >= 0) { e.trades.splice(i, 1); dropDepth(ticker); } } };
        }

        function levels(list, desc) {
            return (Array.isArray(list) ? list : []).map(function (l) { return { price: number(l[0]), size: number(l[1]) }; })
                .sort(function (a, b) { return desc ? b.price - a.price : a.price - b.price; });
        }

        function onBook(m) {
            var e = depth[m.s];
            if (!e) return;
            e.book = { bids: levels(m.bids, true), asks: levels(m.asks, false), tick: 0.01, time: now() };
            e.books.slice().forEach(function (cb) { cb(e.book); });
        }

        function onTape(m) {
            var e = depth[m.s];
            if (!e) return;
            var trades = (Array.isArray(m.prints) ? m.prints : []).map(function (p, i) {
                var t = p.ms > 0 ? p.ms : Date.parse((p.date || '') + 'T' + (p.time || '') + 'Z');
                if (!isFinite(t)) t = now();
                var side = p.side === 1 ? 'buy' : p.side === -1 ? 'sell' : (p.tick < 0 ? 'sell' : 'buy');
                return { time: t, side: side, id: p.seq != null ? String(p.seq) : now() + ':' + i, price: number(p.price), size: number(p.size) };
            });
            e.prints = e.prints.concat(trades).slice(-MAX_TRADES);
            e.trades.slice().forEach(function (cb) { cb(trades, !!m.history); });
        }

        var flow = Flow.create({
            post: post, warn: warn,
            mintick: function (t) { return infos[t] ? infos[t].mintick : 0; },
            bars: function (ticker, minutes, from, to, session) {
                return fetchHistory(ticker, { kind: 'min', n: minutes }, { from: from, to: to, session: session });
            },
        });

        return {
            info: function () { return { name: 'Kovex', timeframes: SUPPORTED.slice() }; },
            getBars: getBars, getSymbolInfo: getSymbolInfo,
            getCalendar: function (ticker, range) { return MH.calendar(range, infos[ticker], marketStatus(), now()); },
            subscribe: subscribe, subscribeBook: subscribeBook, subscribeTrades: subscribeTrades,
            getFootprints: flow.feed.getFootprints, subscribeFootprints: flow.feed.subscribeFootprints,
            footprintCaps: flow.feed.footprintCaps,
            onTicks: onTicks, onBook: onBook, onTape: onTape, onFlow: flow.onFlow,
            lastPrice: function (t) { return Object.prototype.hasOwnProperty.call(last, t) ? last[t] : null; },
            symbolType: function (t) { return types[t] || 'equity'; },
            fetchHistory: fetchHistory, flow: flow,
        };
    }

    // The bar depth to ask for when scrolling back past the oldest of `loaded` bars.
    function deeperDepth(loaded) {
        return loaded + Math.min(5000, Math.max(500, loaded));
    }

    KP.createProvider = createProvider;
    KP.parseTf = parseTf;
    KP.deeperDepth = deeperDepth;
    if (typeof module === 'object' && module.exports) module.exports = KP;
})(typeof window !== 'undefined' ? window : globalThis);
