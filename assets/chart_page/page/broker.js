// The broker port the chart kit trades through: the account view from the host's pushes, and
// orders, replaces and cancels over the bridge, with multi-step exit changes done one symbol at
// a time and stopped at the first unsafe point.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});
    var Lists = root.KovexLists || (typeof require === 'function' ? require('../modules/zazo_lists.js') : null);

    var CANCEL_WAIT_MS = 10000;
    var CANCEL_SETTLE_MS = 2000;
    var CLOSE_IDLE_MS = 1500;
    var ORDER_EXITS = 'Take profit and stop loss can’t be added to an order that’s already placed. Set them before placing it, or drag them off the position line once it fills.';
    var STATUS = {
        SENT: 'pending', PENDING_NEW: 'pending', PENDING: 'pending', HELD: 'held', FILLED: 'filled',
        CANCELED: 'cancelled', REPLACED: 'cancelled', EXPIRED: 'cancelled', REJECTED: 'rejected',
    };
    var TYPES = { LIMIT: 'limit', MARKET: 'market', STOP: 'stop', STOP_LIMIT: 'stop-limit' };
    var WIRE_TYPES = { limit: 'LIMIT', market: 'MARKET', stop: 'STOP', 'stop-limit': 'STOP_LIMIT' };
    var TIFS = ['DAY', 'GTC', 'IOC', 'FOK', 'OPG', 'CLS'];
    var OCC = /^[A-Z.]{1,6}[0-9]{6}[CP][0-9]{8}$/;

    function norm(text) {
        return String(text == null ? '' : text).trim().toUpperCase().replace(/[\s-]+/g, '_');
    }

    function strip(s) {
        return String(s == null ? '' : s).trim().replace(/^[A-Za-z0-9_.-]+:/, '');
    }

    function num(v) {
        var n = typeof v === 'string' && v.trim() !== '' ? Number(v) : v;
        return typeof n === 'number' && isFinite(n) ? n : null;
    }

    function wirePrice(p) {
        var n = num(p);
        if (n === null || n <= 0) return null;
        return n.toFixed(n >= 1 ? 2 : 4);
    }

    function shareQty(q) {
        var n = num(q);
        return n === null ? 0 : Math.round(Math.abs(n) * 10000) / 10000;
    }

    function wireQty(q) {
        return String(Number(shareQty(q).toFixed(4)));
    }

    function statusOf(raw) {
        var s = norm(raw.status);
        return Object.prototype.hasOwnProperty.call(STATUS, s) ? STATUS[s] : 'working';
    }

    function isLive(status) {
        return status === 'pending' || status === 'working' || status === 'held';
    }

    function typeOf(raw) {
        var t = TYPES[norm(raw.type)];
        if (t) return t;
        var limit = num(raw.limitPrice);
        var stop = num(raw.stopPrice);
        if (limit !== null && stop !== null) return 'stop-limit';
        if (stop !== null) return 'stop';
        if (limit !== null) return 'limit';
        return 'market';
    }

    function tifOf(value) {
        var t = norm(value);
        return TIFS.indexOf(t) >= 0 ? t : 'DAY';
    }

    function roleWord(role) {
        return role === 'take-profit' ? 'take profit' : role === 'stop-loss' ? 'stop loss' : 'other order';
    }

    function openQty(raw) {
        return Math.max(0, shareQty(raw.qty) - shareQty(raw.filledQty));
    }

    function isOptionOrder(raw) {
        var st = norm(raw.securityType);
        return st === 'OPTION' || st === 'OPT' || (Array.isArray(raw.legs) && raw.legs.length > 0);
    }

    // A sentence to go on with: its closing full stops dropped.
    function clause(text) {
        return String(text).replace(/[.\s]+$/, '');
    }

    function rejected(text) {
        return Promise.reject(new Error(text));
    }

    function checked(action) {
        return function (body) {
            if (body && typeof body === 'object' && body.success === false) {
                throw new Error(body.text || body.message || action + ' failed');
            }
            return body;
        };
    }

    function createBroker(opts) {
        var bridge = opts.bridge;
        var setT = opts.setTimeout || function (f, ms) { return setTimeout(f, ms); };
        var clearT = opts.clearTimeout || function (t) { clearTimeout(t); };
        var warnTrading = opts.warn || function () {};
        var lastPrice = opts.lastPrice || function () { return null; };
        var symbolType = opts.symbolType || function () { return 'equity'; };
        var qualify = opts.qualify || function (t) { return 'kovex:' + t; };
        var now = opts.now || function () { return Date.now(); };

        var raw = { orders: [], positions: [], summary: null };
        var account = { id: opts.accountId || null, sim: !!opts.accountSim };
        var snapshot = { positions: [], orders: [], history: [], account: null, fills: [], trades: [] };
        var listeners = [];
        var waiters = [];
        var busy = {};
        var epochs = { all: 0, bySymbol: {} };
        var cancelSeq = 0;
        var cancelled = {};
        var kill = false;

        function isOptionSymbol(t) {
            return OCC.test(t) || symbolType(t) === 'option';
        }

        function position(ticker) {
            for (var i = 0; i < raw.positions.length; i++) {
                var p = raw.positions[i];
                if (strip(p.symbol).toUpperCase() === ticker.toUpperCase() && num(p.qty)) return p;
            }
            return null;
        }

        function orderById(id) {
            for (var i = 0; i < raw.orders.length; i++) if (String(raw.orders[i].id) === String(id)) return raw.orders[i];
            return null;
        }

        function parents() {
            var out = {};
            raw.orders.forEach(function (o) {
                var role = norm(o.advancedOrderRole);
                if (o.listId != null && (role === 'ENTRY' || role === 'PARENT') && isLive(statusOf(o))) out[o.listId] = o;
            });
            return out;
        }

        function parentOf(o) {
            var p = o.listId != null ? parents()[o.listId] : null;
            return p && p !== o ? p : null;
        }

        function parentDrawn(o) {
            return statusOf(o) === 'held' && Lists.drawsOffParent(o, parentOf(o));
        }

        function exitRoleOfType(type) {
            return type === 'limit' ? 'take-profit' : type === 'stop' || type === 'stop-limit' ? 'stop-loss' : 'exit';
        }

        function exitRole(o) {
            var role = norm(o.advancedOrderRole);
            if (role === 'PROFIT_TARGET') return 'take-profit';
            if (role === 'STOP_LOSS') return 'stop-loss';
            return exitRoleOfType(typeOf(o));
        }

        // Whether the order trades on the position's closing side, and whether it closes it.
        function against(o) {
            var p = position(strip(o.symbol));
            if (!p) return { closingSide: false, closes: false };
            var q = num(p.qty);
            var sell = norm(o.side) === 'SELL';
            var closingSide = (q > 0 && sell) || (q < 0 && !sell);
            return { closingSide: closingSide, closes: closingSide && openQty(o) <= Math.abs(q) + 1e-9 };
        }

        function build() {
            var unrealized = 0;
            var realized = 0;
            var positions = [];
            raw.positions.forEach(function (p) {
                var t = strip(p.symbol);
                var q = num(p.qty);
                if (!q || isOptionSymbol(t)) return;
                var entry = { symbol: qualify(t), qty: q, avgPrice: num(p.avgPrice), realizedPnl: num(p.realizedPnl) || 0, openedAt: 0 };
                if (num(p.unrealizedPnl) !== null) entry.unrealizedPnl = num(p.unrealizedPnl);
                var mark = lastPrice(t);
                if (mark !== null && mark !== undefined) entry.markPrice = mark;
                unrealized += num(p.unrealizedPnl) || 0;
                realized += num(p.realizedPnl) || 0;
                positions.push(entry);
            });
            var live = [];
            var history = [];
            raw.orders.forEach(function (o) {
                if (o.id == null) return;
                var status = statusOf(o);
                if (isLive(status) && isOptionOrder(o)) return;
                var t = strip(o.symbol);
                var order = {
                    id: String(o.id), symbol: isOptionOrder(o) ? (o.displaySymbol || t + ' options') : qualify(t),
                    side: norm(o.side) === 'SELL' ? 'sell' : 'buy', type: typeOf(o), qty: shareQty(o.qty),
                    filledQty: shareQty(o.filledQty), status: status, role: 'entry', tif: tifOf(o.tif).toLowerCase(),
                    createdAt: Date.parse(o.createdAt) || 0,
                };
                order.updatedAt = Date.parse(o.updatedAt) || order.createdAt;
                if (num(o.limitPrice) !== null) order.limitPrice = num(o.limitPrice);
                if (num(o.stopPrice) !== null) order.stopPrice = num(o.stopPrice);
                if (num(o.avgPrice) !== null) order.avgPrice = num(o.avgPrice);
                if (o.rejectReason) order.reason = o.rejectReason;
                if (isLive(status)) {
                    var role = norm(o.advancedOrderRole);
                    if (o.listId != null && ['SIBLING', 'PROFIT_TARGET', 'STOP_LOSS', 'CHILD'].indexOf(role) >= 0) order.ocoGroup = String(o.listId);
                    var pos = against(o);
                    var own = exitRoleOfType(order.type);
                    if (parentDrawn(o)) {
                        order.parentId = String(parentOf(o).id);
                        order.role = exitRole(o);
                    } else if (pos.closes || (pos.closingSide && Lists.exitOfParent(o) && (role !== 'CHILD' || own !== 'exit'))) {
                        order.role = exitRole(o);
                        if (order.role !== 'exit') order.reduceOnly = true;
                    }
                    live.push(order);
                } else history.push(order);
            });
            var s = raw.summary || {};
            var equity = num(s.equity) || 0;
            snapshot = {
                positions: positions, orders: live, history: history, fills: [], trades: [],
                account: { currency: 'USD', balance: num(s.cash) !== null ? num(s.cash) : equity, equity: equity, unrealizedPnl: unrealized, realizedPnl: realized },
            };
            return snapshot;
        }

        function refresh() {
            build();
            listeners.slice().forEach(function (l) {
                try {
                    l(snapshot);
                } catch (e) {
                    if (root.console) root.console.warn('broker listener', e);
                }
            });
        }

        // Resolves with the raw order once it has finished (UNKNOWN when it is no longer pushed).
        function waitFinished(id, ms) {
            return new Promise(function (resolve, reject) {
                var w = { check: null, timer: null };
                var done = function () {
                    clearT(w.timer);
                    waiters.splice(waiters.indexOf(w), 1);
                };
                w.check = function () {
                    var o = orderById(id);
                    if (o && isLive(statusOf(o))) return;
                    done();
                    resolve(o || { id: id, status: 'UNKNOWN', filledQty: 0 });
                };
                w.timer = setT(function () {
                    done();
                    reject(new Error('timed out'));
                }, ms);
                waiters.push(w);
                w.check();
            });
        }

        function nextPush(ms) {
            return new Promise(function (resolve) {
                var w = { timer: null };
                w.check = function () {
                    clearT(w.timer);
                    waiters.splice(waiters.indexOf(w), 1);
                    resolve();
                };
                w.timer = setT(function () { waiters.splice(waiters.indexOf(w), 1); resolve(); }, ms);
                waiters.push(w);
            });
        }

        function exclusive(ticker, what, run) {
            if (busy[ticker]) return rejected('Wait for ' + busy[ticker].what + ' to finish.');
            var entry = { what: what };
            busy[ticker] = entry;
            entry.promise = Promise.resolve().then(run).finally(function () {
                if (busy[ticker] === entry) delete busy[ticker];
            });
            return entry.promise;
        }

        function epochOf(ticker) {
            return epochs.all + ':' + (epochs.bySymbol[ticker] || 0);
        }

        function bumpEpoch(ticker) {
            if (ticker) epochs.bySymbol[ticker] = (epochs.bySymbol[ticker] || 0) + 1;
            else epochs.all++;
        }

        function orderBody(req, ticker, type, qty, tif) {
            var body = {
                accountId: account.id, symbol: ticker, side: req.side === 'sell' || norm(req.side) === 'SELL' ? 'SELL' : 'BUY',
                type: WIRE_TYPES[type], qty: wireQty(qty), timeInForce: tif,
            };
            if (type === 'limit' || type === 'stop-limit') {
                body.price = wirePrice(req.limitPrice);
                if (body.price === null) return 'A limit order needs a price';
            }
            if (type === 'stop' || type === 'stop-limit') {
                body.stopPrice = wirePrice(req.stopPrice);
                if (body.stopPrice === null) return 'A stop order needs a trigger price';
            }
            return body;
        }

        function send(body) {
            return bridge.http('POST', '/v1/orders', body).then(checked('Order placement'));
        }

        function placeOrder(req) {
            if (!account.id) return rejected('No active account');
            var ticker = strip(req.symbol);
            if (!ticker) return rejected('No symbol');
            if (isOptionSymbol(ticker)) return rejected('Option orders are placed from the option chain, not the chart.');
            if (req.parentId) return rejected(ORDER_EXITS);
            var type = req.type;
            if (!WIRE_TYPES[type]) return rejected('Unsupported order type: ' + type);
            var qty = shareQty(req.qty);
            var sell = req.side === 'sell' || norm(req.side) === 'SELL';
            if (req.reduceOnly) {
                var p = position(ticker);
                var size = p ? num(p.qty) : 0;
                if (!p || (size > 0) !== sell) return rejected('No open position in ' + ticker + ' to exit');
                qty = Math.min(qty, shareQty(size));
            }
            if (!(qty > 0)) return rejected('Quantity must be more than 0');
            var tif = tifOf(req.tif);
            var body = orderBody(req, ticker, type, qty, tif);
            if (typeof body === 'string') return rejected(body);
            if (req.takeProfit != null || req.stopLoss != null) return placeBracket(req, body, type, qty);
            var role = req.role;
            if (req.reduceOnly && (role === 'take-profit' || role === 'stop-loss')
                && (role === 'take-profit' ? type === 'limit' : type === 'stop')) {
                return pairExit(req, body, ticker, role, type, qty);
            }
            return send(body);
        }

        function leg(ticker, side, type, qty, tif, price) {
            var l = { symbol: ticker, side: side, type: type, qty: qty, tif: tif };
            if (type === 'LIMIT') l.price = price;
            else if (type === 'STOP') l.stopPrice = price;
            return l;
        }

        function placeBracket(req, body, type, qty) {
            if (type !== 'market' && type !== 'limit' && type !== 'stop') {
                return rejected('Take profit and stop loss need a market, limit or stop entry');
            }
            var opposite = body.side === 'BUY' ? 'SELL' : 'BUY';
            var legs = [leg(body.symbol, body.side, body.type, qty, body.timeInForce, type === 'stop' ? num(req.stopPrice) : num(req.limitPrice))];
            if (req.takeProfit != null) legs.push(leg(body.symbol, opposite, 'LIMIT', qty, body.timeInForce, num(req.takeProfit)));
            if (req.stopLoss != null) legs.push(leg(body.symbol, opposite, 'STOP', qty, body.timeInForce, num(req.stopLoss)));
            return bridge.advanced(legs.length === 3 ? 'BRACKET' : 'OTO', legs, false).catch(function (err) {
                if (err && err.placed) {
                    warnTrading(err.message);
                    return { placed: true };
                }
                throw err;
            });
        }

        function liveExits(ticker) {
            return raw.orders.filter(function (o) {
                return strip(o.symbol).toUpperCase() === ticker.toUpperCase() && isLive(statusOf(o)) && !parentDrawn(o);
            }).map(function (o) {
                var pos = against(o);
                var role = (pos.closes || (pos.closingSide && Lists.exitOfParent(o))) ? exitRole(o) : null;
                return { raw: o, role: role };
            }).filter(function (e) { return e.role === 'take-profit' || e.role === 'stop-loss'; });
        }

        function loneExit(ticker, newRole) {
            var exits = liveExits(ticker);
            if (exits.some(function (e) { return e.role === newRole; })) return null;
            var other = exits.filter(function (e) { return e.role !== newRole; });
            if (other.length !== 1) return null;
            var o = other[0].raw;
            var wanted = other[0].role === 'take-profit' ? 'limit' : 'stop';
            if (statusOf(o) !== 'working' || typeOf(o) !== wanted || norm(o.status) === 'PENDING_CANCEL') return null;
            var shares = raw.orders.some(function (x) {
                return x !== o && isLive(statusOf(x)) && o.listId != null && x.listId === o.listId;
            });
            if (shares) return null;
            var isParent = raw.orders.some(function (x) { return x !== o && isLive(statusOf(x)) && parentOf(x) === o; });
            if (isParent) return null;
            return { raw: o, role: other[0].role };
        }

        function positionExits(ticker) {
            return liveExits(ticker).map(function (e) { return e.raw; });
        }

        function pairExit(req, body, ticker, role, type, qty) {
            if (busy[ticker]) return rejected('Wait for ' + busy[ticker].what + ' to finish.');
            var lone = loneExit(ticker, role);
            var p = position(ticker);
            if (!lone || !p) return send(body);
            var o = lone.raw;
            var word = roleWord(lone.role);
            var tif = tifOf(o.tif);
            var loneType = typeOf(o) === 'limit' ? 'LIMIT' : 'STOP';
            var lonePrice = loneType === 'LIMIT' ? num(o.limitPrice) : num(o.stopPrice);
            var legs = [
                leg(ticker, body.side, type === 'limit' ? 'LIMIT' : 'STOP', qty, tif, type === 'limit' ? num(req.limitPrice) : num(req.stopPrice)),
                leg(ticker, norm(o.side) === 'SELL' ? 'SELL' : 'BUY', loneType, Math.min(openQty(o), shareQty(p.qty)), tif, lonePrice),
            ];
            var gone = 'Your ' + word + ' may already be cancelled, so the position may have no ' + word + '. Check your orders.';
            return exclusive(ticker, 'the exits being paired', function () {
                var epoch = epochOf(ticker);
                var seq = cancelSeq;
                var meanwhile = function () {
                    return epochOf(ticker) !== epoch || (cancelled[o.id] || 0) > seq;
                };
                return bridge.advanced('OCO', legs, true).then(function () {
                    return cancelNow(o.id);
                }).then(function () {
                    return waitFinished(o.id, CANCEL_WAIT_MS).catch(function () {
                        throw new Error('Couldn’t confirm the cancel, so the new exit wasn’t placed. ' + gone);
                    });
                }).then(function (fin) {
                    var status = norm(fin.status);
                    if (status === 'FILLED') throw new Error('Your ' + word + ' filled before it could be paired, so the new exit wasn’t placed.');
                    if (shareQty(fin.filledQty) > shareQty(o.filledQty)) {
                        throw new Error('Your ' + word + ' traded while it was being paired, so the new exit wasn’t placed. The rest of it is cancelled: the position has no ' + word + ' now. Check your orders.');
                    }
                    if (status !== 'CANCELED') throw new Error('Couldn’t confirm the cancel, so the new exit wasn’t placed. ' + gone);
                    if (meanwhile() || kill) throw new Error('Your orders were cancelled meanwhile, so the new exit wasn’t placed.');
                    return bridge.advanced('OCO', legs, false).catch(function (err) {
                        if (err.live !== false) {
                            throw new Error(clause(err.message) + '. Your ' + word + ' was cancelled and part of the new pair may be working. Check your orders.');
                        }
                        if (meanwhile() || kill) throw err;
                        var again = { side: legs[1].side.toLowerCase(), limitPrice: o.limitPrice, stopPrice: o.stopPrice };
                        var oldBody = orderBody(again, ticker, typeOf(o), legs[1].qty, tif);
                        return send(oldBody).then(function () { throw err; }, function (second) {
                            throw new Error(clause(err.message) + '. Your ' + word + ' was cancelled and couldn’t be placed again: ' + second.message);
                        });
                    });
                });
            });
        }

        function cancelBody(o) {
            var body = {
                origClOrdId: o.clOrdId || String(o.id), accountId: account.id, symbol: strip(o.symbol),
                side: norm(o.side) === 'SELL' ? 'SELL' : 'BUY', securityType: isOptionOrder(o) ? 'OPT' : 'CS',
            };
            if (isOptionOrder(o) && Array.isArray(o.legs) && o.legs.length) {
                var l = o.legs[0];
                if (l.putCall != null) body.putCall = l.putCall;
                if (l.strike != null) body.strikePrice = String(l.strike);
                if (l.maturity != null) body.maturity = l.maturity;
            }
            return body;
        }

        function cancelNow(id) {
            if (!account.id) return rejected('No active account');
            var o = orderById(id);
            if (!o) return rejected('Order ' + id + ' not found');
            return bridge.http('POST', '/v1/orders/cancel', cancelBody(o)).then(checked('Order cancel')).catch(function (err) {
                return waitFinished(id, CANCEL_SETTLE_MS).then(function (fin) {
                    if (norm(fin.status) === 'UNKNOWN') throw err;
                    return { done: true };
                }, function () { throw err; });
            });
        }

        function cancelOrder(id) {
            cancelled[id] = ++cancelSeq;
            return cancelNow(id);
        }

        function cancelOne(id) {
            var o = orderById(id);
            var partner = null;
            if (o && o.listId != null) {
                var others = raw.orders.filter(function (x) {
                    return x !== o && x.listId === o.listId && statusOf(x) === 'working' && !parentDrawn(x);
                });
                if (others.length === 1) partner = others[0];
            }
            return cancelOrder(id).then(function (result) {
                if (partner) {
                    var role = exitRole(partner);
                    Promise.all([waitFinished(id, CANCEL_WAIT_MS), waitFinished(partner.id, CANCEL_WAIT_MS)]).then(function (both) {
                        if (norm(both[0].status) === 'CANCELED' && norm(both[1].status) === 'CANCELED') {
                            warnTrading('Your ' + roleWord(role) + ' was cancelled too: the two were paired. Add a new one from the position line if you still want it.');
                        }
                    }, function () {});
                }
                return result;
            });
        }

        function modifyOrder(id, patch) {
            patch = patch || {};
            if (!account.id) return rejected('No active account');
            var o = orderById(id);
            if (!o) return rejected('Order ' + id + ' not found');
            if (isOptionOrder(o)) return rejected('Modifying option orders from the chart is not supported yet');
            var type = typeOf(o);
            if (type === 'market') return rejected('A market order has no price to move');
            var qty = shareQty(patch.qty != null ? patch.qty : o.qty);
            if (!(qty > 0)) return rejected('Quantity must be more than 0');
            var req = {
                side: norm(o.side) === 'SELL' ? 'sell' : 'buy',
                limitPrice: patch.limitPrice != null ? patch.limitPrice : o.limitPrice,
                stopPrice: patch.stopPrice != null ? patch.stopPrice : o.stopPrice,
            };
            var body = orderBody(req, strip(o.symbol), type, qty, tifOf(o.tif));
            if (typeof body === 'string') return rejected(body);
            var replace = Object.assign({ origClOrdId: o.clOrdId || String(o.id) }, body);
            return bridge.http('POST', '/v1/orders/replace', replace).then(checked('Order modification'));
        }

        function setKillSwitch(on) {
            kill = !!on;
            if (!kill) return Promise.resolve({ canceled: 0, stillOpen: 0 });
            bumpEpoch(null);
            var live = raw.orders.filter(function (o) { return isLive(statusOf(o)); });
            var direct = live.filter(function (o) { return !parentDrawn(o); });
            var orphans = live.filter(function (o) { return parentDrawn(o) && direct.indexOf(parentOf(o)) < 0; });
            var all = direct.concat(orphans);
            return Promise.all(all.map(function (o) {
                return cancelOrder(o.id).then(function () { return true; }, function () { return false; });
            })).then(function (results) {
                var ok = results.filter(Boolean).length;
                return { canceled: ok, stillOpen: results.length - ok };
            });
        }

        function idle(ticker) {
            var entry = busy[ticker];
            if (!entry) return Promise.resolve();
            return entry.promise.catch(function () {}).then(function () { return nextPush(CLOSE_IDLE_MS); })
                .then(function () { return idle(ticker); });
        }

        function closing(symbol, quantity, reverse) {
            var ticker = strip(symbol);
            return idle(ticker).then(function () {
                return exclusive(ticker, 'the position to close', function () {
                    var p = position(ticker);
                    if (!p || shareQty(p.qty) === 0) throw new Error('No open position in ' + ticker);
                    var held = shareQty(p.qty);
                    var size = reverse || quantity == null ? held : Math.min(shareQty(quantity), held);
                    if (!(size > 0)) throw new Error('Quantity must be more than 0');
                    var full = reverse || size >= held;
                    var exits = positionExits(ticker).filter(function (o) { return !(against(o).closingSide === false); });
                    var step;
                    if (full) {
                        step = Promise.all(exits.map(function (o) {
                            var started = norm(o.status) === 'PENDING_CANCEL' ? Promise.resolve() : cancelOrder(o.id).catch(function () {});
                            return started.then(function () { return waitFinished(o.id, CANCEL_WAIT_MS); });
                        })).then(function (finished) {
                            var traded = finished.some(function (f, i) {
                                return norm(f.status) === 'UNKNOWN' || shareQty(f.filledQty) > shareQty(exits[i].filledQty);
                            });
                            if (traded) throw new Error('An exit filled while the position was closing, so the close wasn’t sent. Check the position.');
                        }, function (err) {
                            if (err && err.message !== 'timed out') throw err;
                            throw new Error('Couldn’t confirm the position’s exits were cancelled, so it wasn’t closed. Check your orders.');
                        });
                    } else {
                        if (kill) return rejected('Trading stopped: the kill switch is on.');
                        var stays = Math.round((held - size) * 10000) / 10000;
                        step = Promise.all(exits.filter(function (o) { return openQty(o) > stays + 1e-9; }).map(function (o) {
                            return modifyOrder(o.id, { qty: shareQty(o.filledQty) + stays });
                        }));
                    }
                    return step.then(function () {
                        if (kill) throw new Error('Trading stopped: the kill switch is on, so the close wasn’t sent.');
                        var now2 = position(ticker);
                        if (!now2 || (num(now2.qty) > 0) !== (num(p.qty) > 0)) return null;
                        var remaining = shareQty(now2.qty);
                        var side = num(p.qty) > 0 ? 'SELL' : 'BUY';
                        var q = reverse ? 2 * remaining : Math.min(size, remaining);
                        return send({ accountId: account.id, symbol: ticker, side: side, type: 'MARKET', qty: wireQty(q), timeInForce: 'DAY' });
                    });
                });
            });
        }

        function onPush(kind, m) {
            if (kind === 'account') {
                account.id = m.id || null;
                account.sim = !!m.sim;
            } else if (kind === 'accountSummary') raw.summary = m.account || null;
            else if (kind === 'orders') raw.orders = Array.isArray(m.orders) ? m.orders : [];
            else if (kind === 'positions') raw.positions = Array.isArray(m.positions) ? m.positions : [];
            refresh();
            if (kind === 'orders') waiters.slice().forEach(function (w) { w.check(); });
        }

        return {
            info: function () {
                return { id: 'kovex', name: account.id ? 'Kovex · ' + account.id : 'Kovex', paper: account.sim };
            },
            capabilities: function () {
                return { orderTypes: ['market', 'limit', 'stop'], brackets: true, modify: true, reverse: true, tif: ['day', 'gtc', 'ioc', 'fok'] };
            },
            state: function () { return snapshot; },
            subscribe: function (l) {
                listeners.push(l);
                return function () { var i = listeners.indexOf(l); if (i >= 0) listeners.splice(i, 1); };
            },
            refresh: refresh, placeOrder: placeOrder, send: send,
            placeBracket: function (req) { return placeOrder(req); },
            pairExit: function (req) { return placeOrder(Object.assign({ reduceOnly: true }, req)); },
            modifyOrder: modifyOrder, cancelOrder: cancelOrder, cancelOne: cancelOne, cancelNow: cancelNow,
            setKillSwitch: setKillSwitch, killSwitch: function () { return kill; },
            closePosition: function (symbol, quantity) { return closing(symbol, quantity, false); },
            reversePosition: function (symbol) { return closing(symbol, null, true); },
            loneExit: loneExit, positionExits: positionExits, onPush: onPush,
            bumpEpoch: bumpEpoch, setAccount: function (id, sim) { account.id = id || null; account.sim = !!sim; refresh(); },
        };
    }

    // The kit's trading classes the broker patches, once per kit: the trading controller (exits on
    // working orders refused, cancels through the broker) and the order panel (it follows the active
    // cell's symbol). A kit that exports neither keeps its own behaviour, with a warning each.
    var KIT_PATCHES = [
        { name: 'TradingController', marker: '__kovexOrderExits', missing: 'trading: TradingController not exported; exits on orders left on' },
        { name: 'OrderTicket', marker: '__kovexFollow', missing: 'trading: order panel not exported; it follows chart switches only' },
    ];

    function installKitPatches(Kit, log) {
        if (!Kit || Kit.__kovexPatchesChecked) return [];
        Kit.__kovexPatchesChecked = true;
        var installed = [];
        KIT_PATCHES.forEach(function (patch) {
            var cls = Kit[patch.name];
            if (typeof cls !== 'function' || !cls.prototype) {
                log(patch.missing);
                return;
            }
            if (cls.prototype[patch.marker]) return;
            cls.prototype[patch.marker] = true;
            installed.push(patch.name);
        });
        return installed;
    }

    KP.createBroker = createBroker;
    KP.installKitPatches = installKitPatches;
    KP.ORDER_EXITS = ORDER_EXITS;
    KP.wirePrice = wirePrice;
    KP.wireQty = wireQty;
    if (typeof module === 'object' && module.exports) module.exports = KP;
})(typeof window !== 'undefined' ? window : globalThis);
