// The chart workspace built from the init document: cells, seeds, the theme, state reports
// back to the host, scroll-back paging and symbol changes in both directions.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});

    function qualified(ticker) {
        return 'kovex:' + ticker;
    }

    function stripProvider(s) {
        return String(s == null ? '' : s).replace(/^kovex:/i, '');
    }

    function reasonOf(e) {
        return e && e.message ? e.message : String(e);
    }

    // The kit theme for a theme document.
    function buildTheme(Kit, d) {
        return Kit.createTheme({
            base: d.mode === 'light' ? 'light' : 'dark', font: 'Inter, -apple-system, BlinkMacSystemFont, system-ui, sans-serif',
            radius: 'sm', accent: d.accent,
            chart: { background: d.background, text: d.muted, grid: d.grid, border: d.border, up: d.up, down: d.down, accent: d.accent },
            tokens: {
                fg: d.text, 'fg-muted': d.muted, 'fg-bright': d.emphasis, 'surface-elev': d.popover, 'surface-overlay': d.popover,
                'surface-sunken': d.input, 'border-strong': d.border, 'border-faint': d.rowBorder, hover: d.hover, active: d.hover,
                'selected-bg': d.accent, 'selected-fg': d.onAccent, 'fg-on-fill': d.onAccent,
            },
        });
    }

    // opts: win, Kit, post, provider, broker, watchlists, picker, warn, modules {Layout, Timeframe, Scripts, Appearance, Drafts}.
    function createWorkspacePart(opts) {
        var win = opts.win;
        var Kit = opts.Kit;
        var post = opts.post;
        var warn = opts.warn || function (t) { win.console.warn(t); };
        var M = opts.modules;
        var ws = null;
        var init = null;
        var announced = null;
        var cellSeedOpts = null;
        var palette = { up: '#22c55e', down: '#ef4444', accent: '#22c55e', text: '#e5e7eb', background: '#131316' };
        var hooked = [];
        var trackers = [];
        var appearance = null;
        var lastChartState = null;
        var lastZazoState = null;
        var removed = false;

        function cells() {
            return ws ? ws.cells() : [];
        }

        function firstCell() {
            var list = cells();
            return list.filter(function (c) { return c.id === 'c1'; })[0] || list[0] || null;
        }

        function firstChart() {
            var c = firstCell();
            return c ? c.chart : null;
        }

        function firstTicker() {
            var ch = firstChart();
            return ch ? stripProvider(ch.market().symbol) : (init ? init.symbol : null);
        }

        function allCharts() {
            return cells().map(function (c) { return c.chart; }).filter(Boolean);
        }

        function isActive(chart) {
            var a = ws && ws.activeCell();
            return !!a && a.chart === chart;
        }

        function symbolsLinked() {
            return !!ws && ws.symbolSync;
        }

        function repaintTrades() {
            allCharts().forEach(function (ch) {
                var r = ch.renderer;
                if (r) r.setOption('currentPriceLine', r.getOption('currentPriceLine'));
            });
        }

        function loadSymbolInto(chart, symbol) {
            if (!chart || !symbol) return;
            if (stripProvider(chart.market().symbol).toUpperCase() === String(symbol).toUpperCase()) return;
            chart.setMarket({ symbol: qualified(symbol) }).catch(function (e) {
                warn('setMarket ' + symbol + ' failed: ' + reasonOf(e));
            });
        }

        function loadSymbol(symbol) {
            loadSymbolInto(firstChart(), symbol);
        }

        // A symbol pushed by the host is echoed exactly once, whatever happens to it next.
        function setSymbol(symbol) {
            post({ t: 'symbol', symbol: symbol });
            announced = symbol;
            if (ws) loadSymbol(symbol);
        }

        function followSeeds(symbol) {
            M.Layout.reseed(cellSeedOpts, qualified(symbol), symbolsLinked());
            if (ws && ws.setOption) ws.setOption('symbol', qualified(symbol));
        }

        function reportChartState() {
            var first = firstChart();
            if (!first) return;
            var m = first.market();
            var report = {
                t: 'chartState', interval: m.timeframe || null, style: m.priceStyle || null,
                grid: M.Layout.gridReport(ws.layout() || '1', ws.symbolSync, cells().map(function (c) {
                    var cm = c.chart.market();
                    return { id: c.id, symbol: cm.symbol, timeframe: cm.timeframe, priceStyle: cm.priceStyle };
                }), stripProvider),
            };
            var json = JSON.stringify(report);
            if (json === lastChartState) return;
            lastChartState = json;
            post(report);
        }

        function pageOlder(chart) {
            var paging = { oldest: null, loaded: 0, exhausted: false, inFlight: false };
            var setMarket = chart.setMarket;
            chart.setMarket = function (change) {
                var current = chart.market();
                return setMarket.call(chart, M.Timeframe.marketChange(change, current, 0));
            };
            chart.on('history:complete', function (e) {
                var bars = chart.bars || [];
                var oldest = bars.length ? bars[0].time : null;
                paging.exhausted = (e && e.reason === 'genesis') || (paging.oldest !== null && !(oldest < paging.oldest));
                paging.inFlight = false;
                paging.oldest = oldest;
                paging.loaded = bars.length;
            });
            chart.on('load:start', function () {
                paging.oldest = null;
                paging.loaded = 0;
                paging.exhausted = false;
                paging.inFlight = false;
            });
            chart.on('viewport:changed', function (v) {
                if (!v || paging.inFlight || paging.exhausted || paging.oldest === null) return;
                if (v.from - paging.oldest > v.span / 10) return;
                paging.inFlight = true;
                setMarket.call(chart, { bars: KP.deeperDepth(paging.loaded) }).catch(function (err) {
                    paging.inFlight = false;
                    warn('older history load failed: ' + reasonOf(err));
                });
            });
            return paging;
        }

        function trackScripts(cell, index) {
            if (index >= M.Layout.MAX_SAVED) return;
            var saved = null;
            if (!init.zazoState) saved = index === 0 ? init.scripts : ((init.cells || [])[index - 1] || {}).scripts;
            var tracker = M.Scripts.create({
                chart: function () { return cell.chart; }, deltas: Kit.inputDeltas, saved: saved,
                post: function (list) {
                    var m = { t: 'scripts', scripts: list };
                    if (index > 0) m.cell = index;
                    post(m);
                },
                warn: warn,
            });
            tracker.start();
            trackers.push(tracker);
        }

        function wireCell(cell) {
            if (!cell || !cell.chart || hooked.indexOf(cell.chart) >= 0) return;
            hooked.push(cell.chart);
            var index = M.Layout.cellIndex(cell.id);
            if (index === null) index = cells().indexOf(cell);
            cell.chart.on('market:changed', function (e) {
                if (index === 0) {
                    var symbol = stripProvider((e && e.symbol) || firstTicker());
                    if (symbol !== announced) {
                        announced = symbol;
                        post({ t: 'symbol', symbol: symbol });
                    }
                    followSeeds(symbol);
                }
                if (isActive(cell.chart) && opts.onActiveSymbol) opts.onActiveSymbol(stripProvider(cell.chart.market().symbol));
                repaintTrades();
            });
            pageOlder(cell.chart);
            trackScripts(cell, index);
        }

        function slotStorage() {
            return {
                get: function () { return typeof init.zazoState === 'string' && init.zazoState ? init.zazoState : null; },
                set: function (value) {
                    if (typeof value !== 'string' || value === lastZazoState) return;
                    lastZazoState = value;
                    removed = false;
                    post({ t: 'zazoState', state: value });
                },
                remove: function () {
                    if (removed) return;
                    removed = true;
                    lastZazoState = null;
                    post({ t: 'zazoState', state: null });
                },
            };
        }

        function createChart(doc) {
            if (ws) return;
            init = doc || {};
            if (opts.broker) opts.broker.setAccount(init.accountId, init.accountSim);
            M.Drafts.install(Kit, { charts: allCharts, repaint: repaintTrades });
            if (KP.installKitPatches) KP.installKitPatches(Kit, opts.warn || function () {});
            Kit.enablePro({
                watermark: true, footprintCharts: false, orderFlow: true, indicatorLibrary: false,
                pineEngine: { footprints: false }, codeEditor: true, strategyTester: false, alerts: false, tickCharts: false,
                symbolPicker: opts.picker, watchlist: { storage: opts.watchlists && opts.watchlists.storage, defaultSymbols: [] },
                orderBook: { clickTrading: true },
                plugins: [{ name: 'trading', broker: opts.broker, options: { askBeforePlacing: true } }],
            });
            cellSeedOpts = M.Layout.cellSeeds(init, qualified, 8);
            var interval = init.interval && KP.parseTf(init.interval) ? init.interval : '1D';
            var container = win.document.getElementById('chart');
            ws = Kit.createWorkspace(container, {
                layout: M.Layout.layoutId(init.layout), cells: cellSeedOpts, symbolSync: !init.unlinked,
                symbol: qualified(init.symbol), timeframe: interval, timeframes: M.Timeframe.pickerTimeframes(init.timeframes),
                priceStyle: init.style || 'candles', session: 'extended', live: true, theme: buildTheme(Kit, init.theme || {}),
                timezone: 'exchange', providers: { kovex: opts.provider }, persistence: { key: 'kovex-chart', storage: slotStorage() },
                autofocus: false, typeToSearch: false,
                topbar: { left: ['timeframes', 'style', 'layout', 'indicators', 'actions', 'undo-redo'], right: ['actions', 'alerts', 'panels', 'screenshot'] },
            });
            if (init.theme) keepPalette(init.theme);
            announced = init.symbol;
            try {
                ws.setCrosshairSync(true);
            } catch (e) {
                warn('crosshair sync failed: ' + reasonOf(e));
            }
            cells().forEach(wireCell);
            ws.on('cell:created', function (cell) {
                wireCell(cell);
                if (symbolsLinked() && announced) loadSymbolInto(cell.chart, announced);
                if (appearance) appearance.chartsChanged();
            });
            if (init.zazoState) loadSymbol(init.symbol);
            trackChartState();
            trackAppearance();
            ws.on('state:changed', function () { trackers.forEach(function (t) { t.changed(); }); });
            win.__zazo = ws;
            if (win.__diag) win.__diag.ready = true;
            post({ t: 'ready' });
            try {
                repaintTrades();
            } catch (e) {
                warn('chart ready failed: ' + reasonOf(e));
            }
            if (opts.onBuilt) opts.onBuilt(ws);
        }

        function trackChartState() {
            var first = firstChart();
            if (init.style && first && first.market().priceStyle !== init.style) {
                first.setPriceStyle(init.style).catch(function (e) { warn('restore style failed: ' + reasonOf(e)); });
            }
            ws.on('state:changed', reportChartState);
            ws.on('layout:changed', reportChartState);
            if (first) first.on('market:changed', reportChartState);
            reportChartState();
        }

        function trackAppearance() {
            appearance = M.Appearance.create({
                renderer: function () { var c = firstChart(); return c ? c.renderer.inner : null; },
                renderers: function () { return allCharts().map(function (c) { return c.renderer.inner; }); },
                themeTargets: allCharts, saved: init.appearance || null,
                post: function (settings) { post({ t: 'appearance', settings: settings }); }, warn: warn,
            });
            appearance.start();
            ws.on('state:changed', function () { appearance.stateChanged(); });
        }

        function keepPalette(d) {
            ['up', 'down', 'accent', 'text', 'background'].forEach(function (k) { if (d[k]) palette[k] = d[k]; });
            if (d.background) {
                win.document.documentElement.style.background = d.background;
                if (win.document.body) win.document.body.style.background = d.background;
            }
        }

        function applyTheme(d) {
            if (!d) return;
            keepPalette(d);
            var theme = buildTheme(Kit, d);
            if (ws) ws.setTheme(theme);
            if (appearance) appearance.themeChanged();
            repaintTrades();
        }

        return {
            createChart: createChart, applyTheme: applyTheme, setSymbol: setSymbol, loadSymbol: loadSymbol,
            loadSymbolInto: loadSymbolInto, firstCell: firstCell, firstChart: firstChart, firstTicker: firstTicker,
            allCharts: allCharts, isActive: isActive, symbolsLinked: symbolsLinked, repaintTrades: repaintTrades,
            workspace: function () { return ws; }, palette: function () { return palette; },
        };
    }

    KP.createWorkspacePart = createWorkspacePart;
    KP.buildTheme = buildTheme;
    KP.qualified = qualified;
    KP.stripProvider = stripProvider;
    if (typeof module === 'object' && module.exports) module.exports = KP;
})(typeof window !== 'undefined' ? window : globalThis);
