// The watchlist panel on the application's own lists: host pushes applied to the panel, panel
// edits sent back as the whole set. A list the page has never seen (one another view created
// since) is always sent back as it is, so a save from this page can never delete it.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});

    var STORAGE_KEY = 'kovex.watchlists.local';
    var WL_SETTLE_MS = 4000;
    var PREFIX = 'kovex-';

    function strip(s) {
        return String(s == null ? '' : s).trim().replace(/^[A-Za-z0-9_.-]+:/, '');
    }

    function symbolsOf(list) {
        return (list.entries || []).filter(function (e) { return e && e.kind === 'symbol'; })
            .map(function (e) { return strip(e.symbol).toUpperCase(); });
    }

    function appId(panelId) {
        var m = /^kovex-(-?[0-9]+)$/.exec(String(panelId));
        return m ? Number(m[1]) : null;
    }

    function sameList(a, b) {
        return JSON.stringify(a) === JSON.stringify(b);
    }

    function stateFrom(set, prev, qualify) {
        prev = prev || {};
        var prevLists = Array.isArray(prev.lists) ? prev.lists : [];
        var lists = (set.lists || []).map(function (l) {
            var id = PREFIX + l.id;
            var old = prevLists.filter(function (p) { return p.id === id; })[0];
            var symbols = (l.symbols || []).map(function (s) { return String(s).toUpperCase(); });
            var entries = old && sameList(symbolsOf(old), symbols)
                ? old.entries
                : symbols.map(function (s) { return { kind: 'symbol', symbol: qualify(s) }; });
            return { id: id, name: l.name, entries: entries };
        });
        if (!lists.length) lists = [{ id: 'wl-empty', name: 'Watchlist', entries: [] }];
        var active = set.selected != null ? PREFIX + set.selected : lists[0].id;
        if (!lists.some(function (l) { return l.id === active; })) active = lists[0].id;
        var columns = prev.columns || { price: true, change: true, changePercent: true, volume: false };
        return {
            lists: lists, activeId: active, columns: columns,
            sparklines: prev.sparklines === undefined ? true : prev.sparklines,
            details: prev.details === undefined ? true : prev.details,
        };
    }

    // opts: post, qualify, controller() (the panel's controller with setState), storage, timers.
    function createWatchlists(opts) {
        var qualify = opts.qualify;
        var storage = opts.storage || null;
        var setT = opts.setTimeout || function (f, ms) { return setTimeout(f, ms); };
        var clearT = opts.clearTimeout || function (t) { clearTimeout(t); };
        var appSet = null;
        var known = {};
        var applying = false;
        var sent = null;
        var held = null;
        var waiters = [];
        var settle = null;
        var current = null;

        function readLocal() {
            try {
                var text = storage && storage.getItem(STORAGE_KEY);
                return text ? JSON.parse(text) : null;
            } catch (e) {
                return null;
            }
        }

        function storeLocal(state) {
            current = state;
            try {
                if (storage) storage.setItem(STORAGE_KEY, JSON.stringify(state));
            } catch (e) {
                // The state then lasts for the session only.
            }
        }

        function remember(set) {
            (set.lists || []).forEach(function (l) { known[l.id] = true; });
        }

        function apply(state) {
            var c = opts.controller ? opts.controller() : null;
            applying = true;
            try {
                if (c && c.setState) c.setState(state);
            } finally {
                applying = false;
            }
            storeLocal(state);
        }

        function send(state) {
            var unnamed = [];
            var lists = state.lists.filter(function (l) { return l.id !== 'wl-empty'; }).map(function (l) {
                var id = appId(l.id);
                if (id === null) unnamed.push(l.id);
                return { id: id, name: l.name, symbols: symbolsOf(l) };
            });
            var mine = {};
            lists.forEach(function (l) { if (l.id !== null) mine[l.id] = true; });
            // Lists of the application's latest set that this page never saw stay as they are.
            (appSet && appSet.lists || []).forEach(function (l) {
                if (!known[l.id] && !mine[l.id]) {
                    lists.push({ id: l.id, name: l.name, symbols: (l.symbols || []).map(function (s) { return String(s).toUpperCase(); }) });
                }
            });
            sent = { lists: lists, unnamed: unnamed, state: state };
            opts.post({ t: 'watchlistSave', lists: lists, active: appId(state.activeId) });
        }

        function reflects(set, save) {
            var lists = set.lists || [];
            if (lists.length !== save.lists.length) return false;
            return save.lists.every(function (l, i) {
                var a = lists[i];
                return (l.id === null || a.id === l.id) && a.name === l.name
                    && sameList((a.symbols || []).map(function (s) { return String(s).toUpperCase(); }), l.symbols);
            });
        }

        function load() {
            if (appSet) return Promise.resolve(stateFrom(appSet, current || readLocal(), qualify));
            return new Promise(function (resolve) { waiters.push(resolve); });
        }

        function save(state) {
            storeLocal(state);
            if (applying || !appSet) return;
            if (sent && sent.unnamed.length) {
                held = state;
                return;
            }
            send(state);
        }

        function onPush(m) {
            appSet = { lists: Array.isArray(m.lists) ? m.lists : [], selected: m.selected != null ? m.selected : null };
            if (settle !== null) clearT(settle);
            settle = null;
            if (waiters.length) {
                var first = stateFrom(appSet, current || readLocal(), qualify);
                storeLocal(first);
                remember(appSet);
                waiters.splice(0).forEach(function (w) { w(first); });
                return;
            }
            if (sent && !reflects(appSet, sent)) {
                if (m.busy) return;
                if (!m.error) {
                    settle = setT(function () {
                        settle = null;
                        sent = null;
                        held = null;
                        remember(appSet);
                        apply(stateFrom(appSet, current, qualify));
                    }, WL_SETTLE_MS);
                    return;
                }
                held = null;
            }
            var wasSent = sent;
            sent = null;
            remember(appSet);
            if (held && wasSent && !m.error) {
                var state = held;
                held = null;
                var rename = {};
                wasSent.lists.forEach(function (l, i) {
                    var panelId = wasSent.state.lists.filter(function (x) { return x.id !== 'wl-empty'; })[i];
                    if (panelId && l.id === null && appSet.lists[i]) rename[panelId.id] = PREFIX + appSet.lists[i].id;
                });
                state = JSON.parse(JSON.stringify(state));
                state.lists.forEach(function (l) { if (rename[l.id]) l.id = rename[l.id]; });
                if (rename[state.activeId]) state.activeId = rename[state.activeId];
                apply(state);
                send(state);
                return;
            }
            apply(stateFrom(appSet, current, qualify));
        }

        return { storage: { load: load, save: save }, onPush: onPush, state: function () { return current; } };
    }

    KP.createWatchlists = createWatchlists;
    KP.watchlistStateFrom = stateFrom;
    KP.WL_SETTLE_MS = WL_SETTLE_MS;
    if (typeof module === 'object' && module.exports) module.exports = KP;
})(typeof window !== 'undefined' ? window : globalThis);
