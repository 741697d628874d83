// The page's main script: provider, broker, watchlists, gesture hooks, the real layout call and
// the push dispatcher; then the pushes kept since the head ran are replayed and "boot" is posted.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});

    // Installs the dispatcher, replays what the head kept, and posts exactly one "boot".
    function startDispatch(win, dispatch, setLayout, post) {
        win.__kovexPush = dispatch;
        win.__kovexInit = function (doc) { dispatch({ t: 'init', doc: doc }); };
        win.__kovexSetSymbol = function (s) { dispatch({ t: 'setSymbol', symbol: s }); };
        var queue = win.__kovexQueue || [];
        win.__kovexQueue = null;
        win.setLayout = setLayout;
        if (win.__pendingLayout) {
            var layout = win.__pendingLayout;
            win.__pendingLayout = null;
            setLayout(layout);
        }
        queue.forEach(function (m) {
            try {
                dispatch(m);
            } catch (e) {
                win.console.error(e);
            }
        });
        post({ t: 'boot' });
    }

    function makeSetLayout(win, resizeAll) {
        var lastK = 1;
        var lastSize = null;
        return function setLayout(l) {
            l = l || {};
            win.__pageZoom = l.pageZoom > 0 ? l.pageZoom : 1;
            var k = l.scale > 0 ? l.scale : 1;
            var body = win.document.body;
            if (k !== lastK) {
                lastK = k;
                win.__hostZoom = k;
                if (k === 1) {
                    body.style.transform = '';
                    body.style.width = '';
                    body.style.height = '';
                } else {
                    body.style.transformOrigin = '0 0';
                    body.style.transform = 'scale(' + k + ')';
                    body.style.width = (100 / k) + '%';
                    body.style.height = (100 / k) + '%';
                }
            }
            var stage = win.document.getElementById('stage');
            if (stage) {
                stage.style.transform = 'translate(' + -(l.clipLeft || 0) + 'px, ' + -(l.clipTop || 0) + 'px)';
                if (l.fullW > 0) stage.style.width = l.fullW + 'px';
                if (l.fullH > 0) stage.style.height = l.fullH + 'px';
            }
            var size = (l.fullW || 0) + 'x' + (l.fullH || 0);
            if (size !== lastSize) {
                lastSize = size;
                resizeAll();
            }
        };
    }

    // The page's local storage, or none where the origin has none (reading it may throw).
    function localStore(win) {
        try {
            return win.localStorage || null;
        } catch (e) {
            return null;
        }
    }

    function boot(win) {
        var post = KP.makePost(win);
        var warn = function (t) { win.console.warn(t); };
        var bridge = KP.createBridge({ post: post });
        var marketStatus = null;
        var provider = KP.createProvider({
            get: bridge.get, post: post, diag: win.__diag, warn: warn, marketStatus: function () { return marketStatus; },
        });
        var broker = KP.createBroker({
            bridge: bridge, warn: warn, lastPrice: provider.lastPrice, symbolType: provider.symbolType, qualify: KP.qualified,
        });
        var part = null;
        var watchlists = KP.createWatchlists({
            post: post, qualify: KP.qualified, storage: localStore(win),
            controller: function () { return win.Zazo && win.Zazo.watchlistController ? win.Zazo.watchlistController() : null; },
        });
        var picker = KP.createPicker({
            document: win.document, get: bridge.get, qualify: KP.qualified,
            loadActive: function (ticker) {
                var ws = part && part.workspace();
                var cell = ws && ws.activeCell();
                if (cell) part.loadSymbolInto(cell.chart, ticker);
            },
        });
        var gestures = KP.hookGestures(win, post);
        var setKeys = win.KovexKeys.hook(win.document, post);
        win.KovexPickerKeys.hook(win.document);
        part = KP.createWorkspacePart({
            win: win, Kit: win.Zazo, post: post, provider: provider, broker: broker, watchlists: watchlists, picker: picker, warn: warn,
            modules: {
                Layout: win.KovexLayout, Timeframe: win.KovexTimeframe, Scripts: win.KovexScripts,
                Appearance: win.KovexAppearance, Drafts: win.KovexDrafts,
            },
            onBuilt: function (ws) {
                KP.hookTypedTimeframes(win, ws, win.KovexTimeframe, warn);
                KP.hookExitClicks(win, win.document.getElementById('chart'), ws, post);
            },
        });
        var setLayout = makeSetLayout(win, function () {
            part.allCharts().forEach(function (c) {
                try {
                    c.resize();
                } catch (e) {
                    // A cell still being built is skipped.
                }
            });
        });
        var handlers = {
            init: function (m) { part.createChart(m.doc); },
            http: bridge.settle,
            ticks: function (m) { provider.onTicks(m.ticks); },
            theme: function (m) { part.applyTheme(m.theme); },
            account: function (m) { broker.onPush('account', m); },
            accountSummary: function (m) { broker.onPush('accountSummary', m); },
            orders: function (m) { broker.onPush('orders', m); part.repaintTrades(); },
            positions: function (m) { broker.onPush('positions', m); part.repaintTrades(); },
            book: provider.onBook, tape: provider.onTape, flow: provider.onFlow,
            watchlists: watchlists.onPush,
            panMode: function (m) { gestures.setPanMode(m.on); },
            canvasPan: function (m) { win.__canvasPan = !!m.on; },
            exitClicks: function (m) { win.__exitClicks = !!m.on; },
            appKeys: function (m) { setKeys(m.keys); },
            setSymbol: function (m) { part.setSymbol(m.symbol); },
            marketStatus: function (m) { marketStatus = m.status || null; },
            draftLines: function (m) { win.KovexDrafts.setLines(m.lines || []); },
        };
        var dispatch = function (m) {
            var h = m && Object.prototype.hasOwnProperty.call(handlers, m.t) ? handlers[m.t] : null;
            if (h) h(m);
        };
        startDispatch(win, dispatch, setLayout, post);
    }

    KP.startDispatch = startDispatch;
    KP.makeSetLayout = makeSetLayout;
    KP.boot = boot;
    if (typeof module === 'object' && module.exports) module.exports = KP;
    else boot(root);
})(typeof window !== 'undefined' ? window : globalThis);
