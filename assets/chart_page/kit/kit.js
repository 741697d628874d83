// The chart kit stand-in: a workspace of chart cells that draws candles and volume on a canvas
// from the page's provider, follows live bars, shows the broker's orders and positions as
// lines, and offers the calls and events the page uses. Written for the page's glue, not as
// a full charting package.
(function (win) {
    'use strict';
    var doc = win.document;
    var pro = {};
    var AXIS_W = 64;
    var TIME_H = 20;
    var TOP_H = 28;
    var VOLUME_SHARE = 0.2;
    var MIN_BAR_W = 2;
    var LAYOUTS = { '1': [1, 1], '2h': [1, 2], '2v': [2, 1], '4': [2, 2], '8': [2, 4] };

    // The exchange's clock for intraday times ('exchange' is New York, where the page's symbols
    // trade); daily and longer bars are dated at 00:00 UTC, so their dates are read in UTC.
    var EXCHANGE_ZONE = 'America/New_York';
    var clockFormats = {};

    function timeLabel(time, timeframe, timezone) {
        var d = new Date(time);
        if (!/^[0-9]+$/.test(String(timeframe))) return d.toISOString().slice(5, 10);
        var zone = !timezone || timezone === 'exchange' ? EXCHANGE_ZONE : timezone;
        var format = clockFormats[zone];
        if (!format) {
            try {
                format = new Intl.DateTimeFormat('en-US', { timeZone: zone, hourCycle: 'h23', hour: '2-digit', minute: '2-digit' });
            } catch (e) {
                format = null;
            }
            clockFormats[zone] = format;
        }
        return format ? format.format(d) : d.toISOString().slice(11, 16);
    }

    function emitter(target) {
        var handlers = {};
        target.on = function (name, fn) {
            (handlers[name] = handlers[name] || []).push(fn);
            return function () { var l = handlers[name]; if (l) l.splice(l.indexOf(fn), 1); };
        };
        target.emit = function (name, data) {
            (handlers[name] || []).slice().forEach(function (fn) {
                try {
                    fn(data);
                } catch (e) {
                    win.console.error(e);
                }
            });
        };
        return target;
    }

    function gridOf(id) {
        var m = /^g([1-4])x([1-4])$/.exec(id);
        if (m) return [Number(m[1]), Number(m[2])];
        return LAYOUTS[id] || [1, 1];
    }

    function ticker(symbol) {
        return String(symbol || '').replace(/^[A-Za-z0-9_.-]+:/, '');
    }

    function createTheme(opts) {
        opts = opts || {};
        var c = opts.chart || {};
        return {
            base: opts.base === 'light' ? 'light' : 'dark', font: opts.font || 'Inter, sans-serif', accent: opts.accent || '#22c55e',
            background: c.background || '#131316', text: c.text || '#a8adb6', grid: c.grid || 'rgba(255, 255, 255, 0.05)',
            border: c.border || '#2e2e35', up: c.up || '#22c55e', down: c.down || '#ef4444', tokens: opts.tokens || {},
        };
    }

    function formatPrice(p) {
        return Math.abs(p) >= 1 ? p.toFixed(2) : p.toFixed(4);
    }

    function defaultConfig(theme) {
        return {
            series: { upColor: theme.up, downColor: theme.down, wickUpColor: theme.up, wickDownColor: theme.down },
            background: { color: theme.background }, grid: { color: theme.grid, visible: true },
            volume: { visible: true }, scales: { textColor: theme.text },
        };
    }

    function merge(dst, src) {
        Object.keys(src || {}).forEach(function (k) {
            var v = src[k];
            if (v && typeof v === 'object' && !Array.isArray(v)) merge(dst[k] && typeof dst[k] === 'object' ? dst[k] : (dst[k] = {}), v);
            else dst[k] = v;
        });
        return dst;
    }

    // The renderer behind a chart's facade: its configuration and the frame it paints.
    function Renderer(chart) {
        this.chart = chart;
        this.overrides = {};
        this.options = { currentPriceLine: true };
        this.crosshair = [];
    }
    Renderer.prototype.getConfig = function () {
        return merge(JSON.parse(JSON.stringify(defaultConfig(this.chart.theme))), JSON.parse(JSON.stringify(this.overrides)));
    };
    Renderer.prototype.applyConfig = function (patch) {
        merge(this.overrides, JSON.parse(JSON.stringify(patch || {})));
        this.chart.draw();
    };
    Renderer.prototype.setOption = function (name, value) {
        this.options[name] = value;
        this.chart.draw();
    };
    Renderer.prototype.getOption = function (name) {
        return this.options[name];
    };
    Renderer.prototype.onCrosshair = function (fn) {
        var list = this.crosshair;
        list.push(fn);
        return function () { var i = list.indexOf(fn); if (i >= 0) list.splice(i, 1); };
    };

    function Chart(ws, cell, seed) {
        emitter(this);
        this.ws = ws;
        this.cell = cell;
        this.theme = ws.theme;
        this.state = {
            symbol: seed.symbol || ws.opts.symbol, timeframe: seed.timeframe || ws.opts.timeframe || '1D',
            priceStyle: seed.priceStyle || ws.opts.priceStyle || 'candles', bars: ws.opts.bars || 500,
        };
        this.bars = [];
        this.offset = 0;
        this.barW = 8;
        this.layers = {};
        this.handles = [];
        this.unsubscribe = null;
        this.loadSeq = 0;
        this.renderer = { inner: new Renderer(this) };
        var facade = this.renderer;
        var inner = facade.inner;
        facade.setOption = function (n, v) { inner.setOption(n, v); };
        facade.getOption = function (n) { return inner.getOption(n); };
        facade.onCrosshair = function (fn) { return inner.onCrosshair(fn); };
        this.canvas = doc.createElement('canvas');
        this.canvas.className = 'zazo-chart-canvas';
        this.canvas.style.cssText = 'position:absolute;left:0;top:' + TOP_H + 'px;width:100%;height:calc(100% - ' + TOP_H + 'px)';
        cell.el.appendChild(this.canvas);
        this.hover = null;
        this._wire();
    }

    Chart.prototype._wire = function () {
        var self = this;
        this.canvas.addEventListener('wheel', function (e) {
            e.preventDefault();
            if (Math.abs(e.deltaY) >= Math.abs(e.deltaX)) self.barW = Math.max(MIN_BAR_W, Math.min(40, self.barW * (e.deltaY > 0 ? 0.9 : 1.1)));
            else self.offset = Math.max(0, self.offset + e.deltaX / self.barW);
            self._viewport();
            self.draw();
        }, { passive: false });
        var drag = null;
        this.canvas.addEventListener('pointerdown', function (e) {
            drag = { x: e.clientX, offset: self.offset };
            self.ws.setActive(self.cell);
        });
        win.addEventListener('pointerup', function () { drag = null; });
        this.canvas.addEventListener('pointermove', function (e) {
            var r = self.canvas.getBoundingClientRect();
            self.hover = { x: e.clientX - r.left, y: e.clientY - r.top };
            if (drag && e.buttons) {
                self.offset = Math.max(0, drag.offset + (e.clientX - drag.x) / self.barW);
                self._viewport();
            }
            var g = self.geometry();
            var inPane = g && self.hover.y >= g.top && self.hover.y <= g.top + g.height && self.hover.x <= g.left + g.width;
            var report = { pane: inPane ? 'price' : 'other', price: g && inPane ? g.price(self.hover.y) : NaN };
            self.renderer.inner.crosshair.slice().forEach(function (fn) { fn(report); });
            self.draw();
        });
        this.canvas.addEventListener('pointerleave', function () { self.hover = null; self.draw(); });
    };

    Chart.prototype.market = function () {
        return { symbol: this.state.symbol, timeframe: this.state.timeframe, priceStyle: this.state.priceStyle, bars: this.state.bars };
    };

    Chart.prototype.setMarket = function (change) {
        change = change || {};
        var prev = this.market();
        var next = {};
        Object.keys(change).forEach(function (k) { if (change[k] !== undefined) next[k] = change[k]; });
        Object.assign(this.state, next);
        var reload = this.state.symbol !== prev.symbol || this.state.timeframe !== prev.timeframe || this.state.bars !== prev.bars;
        if (this.state.symbol !== prev.symbol) this.emit('market:changed', { symbol: this.state.symbol });
        if (this.state.priceStyle !== prev.priceStyle || this.state.timeframe !== prev.timeframe) this.ws.emit('state:changed', {});
        if (reload) return this.load(this.state.symbol !== prev.symbol || this.state.timeframe !== prev.timeframe);
        this.draw();
        return Promise.resolve();
    };

    Chart.prototype.setPriceStyle = function (style) {
        return this.setMarket({ priceStyle: style });
    };

    Chart.prototype.load = function (fresh) {
        var self = this;
        var provider = this.ws.provider;
        var seq = ++this.loadSeq;
        if (this.unsubscribe) this.unsubscribe();
        this.unsubscribe = null;
        if (fresh) {
            this.bars = [];
            this.offset = 0;
            this.emit('load:start', {});
        }
        var t = ticker(this.state.symbol);
        var tf = this.state.timeframe;
        if (!provider || !t) return Promise.resolve();
        return provider.getBars(t, tf, { limit: this.state.bars, session: this.ws.opts.session || 'extended' }).then(function (bars) {
            if (seq !== self.loadSeq) return;
            var oldest = self.bars.length ? self.bars[0].time : Infinity;
            self.bars = bars.slice();
            self.emit('history:complete', { reason: bars.length && bars[0].time < oldest ? 'loaded' : 'genesis', count: bars.length });
            self.unsubscribe = provider.subscribe(t, tf, function (bar) { self.onBar(bar); });
            self._viewport();
            self.draw();
        }, function (err) {
            if (seq === self.loadSeq) win.console.warn('load ' + t + ' ' + tf + ' failed: ' + (err && err.message));
        });
    };

    Chart.prototype.onBar = function (bar) {
        var last = this.bars[this.bars.length - 1];
        if (last && last.time === bar.time) this.bars[this.bars.length - 1] = bar;
        else if (!last || bar.time > last.time) this.bars.push(bar);
        this.draw();
    };

    Chart.prototype.indicators = function () {
        return this.handles.slice();
    };

    Chart.prototype.addIndicator = function (spec) {
        var h = {
            id: 'ind' + (this.handles.length + 1), source: spec.source, language: spec.language, title: spec.title || 'Script',
            inputs: spec.inputs || {}, props: spec.props || {}, inputSchema: [], propsSchema: [], visible: true,
        };
        this.handles.push(h);
        this.emit('indicator:added', h);
        return h;
    };

    Chart.prototype.addLayer = function (id, painter) {
        this.layers[id] = painter;
        this.draw();
    };

    Chart.prototype.removeLayer = function (id) {
        if (this.layers[id]) {
            delete this.layers[id];
            this.draw();
        }
    };

    Chart.prototype.setTheme = function (theme) {
        this.theme = theme;
        this.draw();
    };

    Chart.prototype.resize = function () {
        this.draw();
    };

    Chart.prototype.visible = function (width) {
        var count = Math.max(1, Math.floor(width / this.barW));
        var end = Math.max(0, this.bars.length - Math.floor(this.offset));
        var start = Math.max(0, end - count);
        return { start: start, end: end, count: count };
    };

    Chart.prototype._viewport = function () {
        var w = this.canvas.clientWidth - AXIS_W;
        if (!(w > 0) || !this.bars.length) return;
        var v = this.visible(w);
        var first = this.bars[v.start];
        var lastBar = this.bars[Math.max(v.start, v.end - 1)];
        this.emit('viewport:changed', { from: first.time, to: lastBar.time, span: Math.max(1, lastBar.time - first.time), oldest: this.bars[0].time });
    };

    // The price pane's geometry of the last frame (logical pixels).
    Chart.prototype.geometry = function () {
        return this._geometry || null;
    };

    Chart.prototype.draw = function () {
        var self = this;
        if (this._frame) return;
        var raf = win.requestAnimationFrame || function (f) { return setTimeout(f, 16); };
        this._frame = raf(function () {
            self._frame = null;
            self.paint();
        });
    };

    Chart.prototype.paint = function () {
        var canvas = this.canvas;
        var dpr = win.devicePixelRatio || 1;
        var cw = canvas.clientWidth;
        var ch = canvas.clientHeight;
        if (!(cw > 0 && ch > 0)) return;
        if (canvas.width !== Math.round(cw * dpr) || canvas.height !== Math.round(ch * dpr)) {
            canvas.width = Math.round(cw * dpr);
            canvas.height = Math.round(ch * dpr);
        }
        var ctx = canvas.getContext('2d');
        var conf = this.renderer.inner.getConfig();
        var theme = this.theme;
        ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
        ctx.clearRect(0, 0, cw, ch);
        ctx.fillStyle = conf.background.color;
        ctx.fillRect(0, 0, cw, ch);
        var plotW = cw - AXIS_W;
        var plotH = ch - TIME_H;
        var v = this.visible(plotW);
        var shown = this.bars.slice(v.start, v.end);
        ctx.font = '11px ' + theme.font;
        ctx.textBaseline = 'middle';
        if (!shown.length) {
            this._geometry = null;
            ctx.fillStyle = conf.scales.textColor;
            ctx.fillText(ticker(this.state.symbol) + ' · ' + this.state.timeframe + ' · loading', 12, plotH / 2);
            return;
        }
        var hi = -Infinity;
        var lo = Infinity;
        var vmax = 0;
        shown.forEach(function (b) {
            hi = Math.max(hi, b.high);
            lo = Math.min(lo, b.low);
            vmax = Math.max(vmax, b.volume || 0);
        });
        if (hi === lo) {
            hi += 0.5;
            lo -= 0.5;
        }
        var pad = (hi - lo) * 0.08;
        hi += pad;
        lo -= pad;
        var top = 4;
        var height = plotH - top;
        var y = function (p) { return top + (hi - p) / (hi - lo) * height; };
        var price = function (py) { return hi - (py - top) / height * (hi - lo); };
        var g = { left: 0, top: top, width: plotW, height: height, axisX: plotW, axisWidth: AXIS_W, y: y, price: price, background: conf.background.color };
        this._geometry = g;
        var steps = 6;
        ctx.strokeStyle = conf.grid.color;
        ctx.lineWidth = 1;
        for (var i = 0; i <= steps; i++) {
            var gy = Math.round(top + height * i / steps) + 0.5;
            if (conf.grid.visible) {
                ctx.beginPath();
                ctx.moveTo(0, gy);
                ctx.lineTo(plotW, gy);
                ctx.stroke();
            }
            ctx.fillStyle = conf.scales.textColor;
            ctx.fillText(formatPrice(price(gy)), plotW + 6, gy);
        }
        var bw = this.barW;
        var x0 = plotW - shown.length * bw;
        var volH = height * VOLUME_SHARE;
        var series = conf.series;
        var line = this.state.priceStyle === 'line' || this.state.priceStyle === 'area';
        if (line) {
            ctx.strokeStyle = series.upColor;
            ctx.beginPath();
        }
        shown.forEach(function (b, k) {
            var x = x0 + k * bw;
            var up = b.close >= b.open;
            if (conf.volume.visible && vmax > 0) {
                var vh = (b.volume || 0) / vmax * volH;
                ctx.fillStyle = up ? series.upColor : series.downColor;
                ctx.globalAlpha = 0.3;
                ctx.fillRect(x + 1, top + height - vh, Math.max(1, bw - 2), vh);
                ctx.globalAlpha = 1;
            }
            if (line) {
                if (k === 0) ctx.moveTo(x + bw / 2, y(b.close));
                else ctx.lineTo(x + bw / 2, y(b.close));
                return;
            }
            ctx.strokeStyle = up ? series.wickUpColor : series.wickDownColor;
            ctx.beginPath();
            ctx.moveTo(Math.round(x + bw / 2) + 0.5, y(b.high));
            ctx.lineTo(Math.round(x + bw / 2) + 0.5, y(b.low));
            ctx.stroke();
            ctx.fillStyle = up ? series.upColor : series.downColor;
            var yo = y(b.open);
            var yc = y(b.close);
            ctx.fillRect(x + 1, Math.min(yo, yc), Math.max(1, bw - 2), Math.max(1, Math.abs(yc - yo)));
        });
        if (line) ctx.stroke();
        var last = shown[shown.length - 1];
        if (this.renderer.inner.options.currentPriceLine) {
            var ly = Math.round(y(last.close)) + 0.5;
            ctx.strokeStyle = last.close >= last.open ? series.upColor : series.downColor;
            ctx.setLineDash([2, 2]);
            ctx.beginPath();
            ctx.moveTo(0, ly);
            ctx.lineTo(plotW, ly);
            ctx.stroke();
            ctx.setLineDash([]);
            ctx.fillStyle = ctx.strokeStyle;
            ctx.fillRect(plotW, ly - 8, AXIS_W, 16);
            ctx.fillStyle = '#ffffff';
            ctx.fillText(formatPrice(last.close), plotW + 6, ly);
        }
        this._paintTrades(ctx, g);
        var layers = this.layers;
        Object.keys(layers).forEach(function (id) {
            try {
                layers[id](ctx, g);
            } catch (e) {
                win.console.warn('layer ' + id + ' failed: ' + (e && e.message));
            }
        });
        ctx.fillStyle = conf.scales.textColor;
        var labels = Math.max(1, Math.floor(plotW / 110));
        for (var j = 0; j < labels; j++) {
            var idx = Math.floor(shown.length * (j + 0.5) / labels);
            var b = shown[idx];
            if (!b) continue;
            var text = timeLabel(b.time, this.state.timeframe, this.ws.opts.timezone);
            ctx.fillText(text, x0 + idx * bw - 16, plotH + TIME_H / 2);
        }
        if (this.hover && this.hover.x < plotW && this.hover.y < plotH) {
            ctx.strokeStyle = conf.scales.textColor;
            ctx.setLineDash([4, 4]);
            ctx.beginPath();
            ctx.moveTo(this.hover.x + 0.5, 0);
            ctx.lineTo(this.hover.x + 0.5, plotH);
            ctx.moveTo(0, this.hover.y + 0.5);
            ctx.lineTo(plotW, this.hover.y + 0.5);
            ctx.stroke();
            ctx.setLineDash([]);
        }
    };

    Chart.prototype._paintTrades = function (ctx, g) {
        var broker = this.ws.broker;
        if (!broker || !broker.state) return;
        var s = broker.state();
        var sym = ticker(this.state.symbol).toUpperCase();
        var lines = [];
        (s.orders || []).forEach(function (o) {
            if (ticker(o.symbol).toUpperCase() !== sym) return;
            var p = o.type === 'stop' ? o.stopPrice : o.limitPrice;
            if (p > 0) lines.push({ price: p, color: o.side === 'buy' ? '#3b82f6' : '#f59e0b', text: o.side + ' ' + o.qty + ' ' + o.type });
        });
        (s.positions || []).forEach(function (p) {
            if (ticker(p.symbol).toUpperCase() === sym && p.avgPrice > 0) lines.push({ price: p.avgPrice, color: '#a855f7', text: 'position ' + p.qty });
        });
        lines.forEach(function (l) {
            var ly = Math.round(g.y(l.price)) + 0.5;
            if (ly < g.top || ly > g.top + g.height) return;
            ctx.strokeStyle = l.color;
            ctx.setLineDash([6, 4]);
            ctx.beginPath();
            ctx.moveTo(0, ly);
            ctx.lineTo(g.width, ly);
            ctx.stroke();
            ctx.setLineDash([]);
            ctx.fillStyle = l.color;
            ctx.fillText(l.text, 8, ly - 8);
        });
    };

    function orderLabel(side) {
        return side === 'buy' ? 'Buy' : 'Sell';
    }

    function armedLabel(side) {
        return side === 'buy' ? 'Confirm buy' : 'Confirm sell';
    }

    // Each market button holds the room of its wider label under the one it shows (an invisible
    // line of no height), so that arming it moves nothing beside it.
    var BAR_STYLE_ID = 'zazo-order-bar-style';
    var BAR_STYLE = '.zazo-order-buy::after, .zazo-order-sell::after { content: attr(data-wide); display: block;'
        + ' height: 0; overflow: hidden; visibility: hidden; }';

    function addBarStyle() {
        if (!doc.head || doc.getElementById(BAR_STYLE_ID)) return;
        var style = doc.createElement('style');
        style.id = BAR_STYLE_ID;
        style.textContent = BAR_STYLE;
        doc.head.appendChild(style);
    }

    // How long an armed confirm waits for its second click.
    var CONFIRM_MS = 5000;

    // The market buttons' second click. One confirm is armed at a time: arming one disarms the
    // other, and it disarms itself after CONFIRM_MS. `press` says whether the click places.
    function orderConfirm(buttons, timers) {
        var armed = null;
        var timer = null;
        function disarm() {
            if (timer !== null) timers.clearTimeout(timer);
            timer = null;
            if (armed) buttons[armed].textContent = orderLabel(armed);
            armed = null;
        }
        return {
            disarm: disarm,
            press: function (side, ask) {
                if (ask && armed !== side) {
                    disarm();
                    armed = side;
                    buttons[side].textContent = armedLabel(side);
                    timer = timers.setTimeout(disarm, CONFIRM_MS);
                    return false;
                }
                disarm();
                return true;
            },
        };
    }

    function Workspace(el, opts) {
        emitter(this);
        var self = this;
        this.el = el;
        this.opts = opts || {};
        this.theme = opts.theme || createTheme({});
        var providers = opts.providers || {};
        this.provider = providers[Object.keys(providers)[0]] || null;
        this.broker = (pro.plugins || []).map(function (p) { return p.broker; }).filter(Boolean)[0] || null;
        this.symbolSync = opts.symbolSync !== false;
        this.layoutId = opts.layout || '1';
        this.seeds = opts.cells || {};
        this.cellList = [];
        this.active = null;
        this.dialogs = 0;
        el.style.position = 'relative';
        this.bar = doc.createElement('div');
        this.bar.className = 'zazo-widget-topbar';
        this.bar.style.cssText = 'position:absolute;left:0;right:0;top:0;height:' + TOP_H + 'px;display:flex;align-items:center;gap:2px;padding:2px 6px;box-sizing:border-box;font:12px ' + this.theme.font;
        this.grid = doc.createElement('div');
        this.grid.style.cssText = 'position:absolute;left:0;right:0;top:' + TOP_H + 'px;bottom:0;display:grid;gap:1px';
        el.appendChild(this.bar);
        el.appendChild(this.grid);
        this._buildBar();
        this._buildCells();
        if (this.broker && this.broker.subscribe) this.broker.subscribe(function () { self.cells().forEach(function (c) { c.chart.draw(); }); });
        if (win.ResizeObserver) new win.ResizeObserver(function () { self.cells().forEach(function (c) { c.chart.draw(); }); }).observe(el);
        this._paintChrome();
    }

    Workspace.prototype._button = function (text, onClick) {
        var b = doc.createElement('button');
        b.textContent = text;
        b.style.cssText = 'height:22px;padding:0 6px;font-family:inherit;font-size:12px;border-radius:4px;border:1px solid transparent;cursor:pointer';
        b.addEventListener('click', onClick);
        this.bar.appendChild(b);
        return b;
    };

    Workspace.prototype._buildBar = function () {
        var self = this;
        if (pro.symbolPicker) {
            this._button('Symbol', function () {
                var cell = self.activeCell();
                pro.symbolPicker.open({ mode: 'chart', query: cell ? cell.chart.state.symbol : '' });
            }).className = 'zazo-symbol-button';
        }
        this.tfSelect = doc.createElement('select');
        (this.opts.timeframes || ['1', '5', '15', '60', 'D']).forEach(function (tf) {
            var o = doc.createElement('option');
            o.value = tf;
            o.textContent = tf;
            self.tfSelect.appendChild(o);
        });
        this.tfSelect.style.cssText = 'height:22px;font-family:inherit;font-size:12px';
        this.tfSelect.addEventListener('change', function () { self.setActiveTimeframe(self.tfSelect.value); });
        this.bar.appendChild(this.tfSelect);
        // The answer takes the free room left of the quantity box, cut with an ellipsis (its
        // whole text in the tooltip), so that no answer moves the box or the buttons.
        this.status = doc.createElement('span');
        this.status.className = 'zazo-order-status';
        this.status.style.cssText = 'flex:1 1 0;min-width:0;margin:0 6px;text-align:right;overflow:hidden;white-space:nowrap;text-overflow:ellipsis';
        this.bar.appendChild(this.status);
        this.qty = doc.createElement('input');
        this.qty.type = 'number';
        this.qty.min = '0';
        this.qty.value = '1';
        this.qty.className = 'zazo-order-qty';
        this.qty.style.cssText = 'flex:none;width:56px;height:20px;font-family:inherit;font-size:12px';
        this.bar.appendChild(this.qty);
        addBarStyle();
        var buttons = {};
        ['buy', 'sell'].forEach(function (side) {
            var b = self._button(orderLabel(side), function () {
                var ask = (pro.plugins || []).some(function (p) { return p.options && p.options.askBeforePlacing; });
                if (self.confirm.press(side, ask)) self.placeMarket(side, Number(self.qty.value));
            });
            b.className = 'zazo-order-' + side;
            b.setAttribute('data-wide', armedLabel(side));
            b.style.flex = 'none';
            buttons[side] = b;
        });
        this.confirm = orderConfirm(buttons, win);
        // A confirm was given for what the bar showed when it was armed: any change of quantity
        // disarms it, and a refusal's text goes with the input it was about.
        this.qty.addEventListener('input', function () {
            self.confirm.disarm();
            if (self.statusKind === 'refused') self._setStatus('', null);
            // What the box holds after each edit, for the host's debug log.
            if (win.console && win.console.debug) win.console.debug('order quantity box reads ' + JSON.stringify(self.qty.value));
        });
        this.on('active:changed', function () { self.confirm.disarm(); });
    };

    Workspace.prototype._setStatus = function (text, kind) {
        this.status.textContent = text;
        this.status.title = text;
        this.statusKind = kind;
    };

    Workspace.prototype.placeMarket = function (side, qty) {
        var self = this;
        var chart = this.activeCell() && this.activeCell().chart;
        if (!this.broker || !chart) return Promise.resolve();
        this._setStatus('Placing…', 'placing');
        // Any answer ends whatever confirm is armed: the next order asks afresh.
        return this.broker.placeOrder({ symbol: chart.state.symbol, side: side, type: 'market', qty: qty, tif: 'day' }).then(function () {
            self.confirm.disarm();
            self._setStatus((side === 'buy' ? 'Bought ' : 'Sold ') + qty + ' ' + ticker(chart.state.symbol), 'done');
        }, function (err) {
            self.confirm.disarm();
            self._setStatus(err && err.message ? err.message : String(err), 'refused');
        });
    };

    Workspace.prototype._paintChrome = function () {
        var t = this.theme;
        this.el.style.background = t.background;
        this.bar.style.background = t.background;
        this.bar.style.color = t.tokens.fg || t.text;
        this.bar.style.borderBottom = '1px solid ' + t.border;
        this.grid.style.background = t.border;
        var self = this;
        Array.prototype.forEach.call(this.bar.querySelectorAll('button,select,input'), function (b) {
            b.style.background = t.tokens['surface-sunken'] || t.background;
            b.style.color = t.tokens.fg || t.text;
            b.style.borderColor = t.border;
        });
        if (this.tfSelect && this.activeCell()) {
            var tf = this.activeCell().chart.state.timeframe;
            var bare = tf.replace(/^1([DWM])$/, '$1');
            this.tfSelect.value = Array.prototype.some.call(this.tfSelect.options, function (o) { return o.value === tf; }) ? tf : bare;
        }
        self.cellList.forEach(function (c) { c.el.style.background = t.background; });
    };

    Workspace.prototype._buildCells = function () {
        var self = this;
        var rc = gridOf(this.layoutId);
        var count = rc[0] * rc[1];
        this.grid.style.gridTemplateRows = 'repeat(' + rc[0] + ', 1fr)';
        this.grid.style.gridTemplateColumns = 'repeat(' + rc[1] + ', 1fr)';
        while (this.cellList.length > count) {
            var gone = this.cellList.pop();
            if (gone.chart.unsubscribe) gone.chart.unsubscribe();
            gone.el.remove();
        }
        for (var i = this.cellList.length; i < count; i++) {
            var id = 'c' + (i + 1);
            var el = doc.createElement('div');
            el.className = 'zazo-cell';
            el.style.cssText = 'position:relative;overflow:hidden;min-width:0;min-height:0';
            var label = doc.createElement('div');
            label.className = 'zazo-cell-label';
            label.style.cssText = 'position:absolute;left:6px;top:6px;font:12px ' + this.theme.font;
            el.appendChild(label);
            this.grid.appendChild(el);
            var cell = { id: id, el: el, label: label };
            var seed = Object.assign({}, this.seeds[id] || {});
            if (this.symbolSync && this.cellList[0]) seed.symbol = this.cellList[0].chart.state.symbol;
            cell.chart = new Chart(this, cell, seed);
            this.cellList.push(cell);
            if (!this.active) this.active = cell;
            var created = !!this._ready;
            (function (c) {
                c.chart.on('market:changed', function () {
                    if (c === self.active && self.confirm) self.confirm.disarm();
                    self._label(c);
                    if (c === self.cellList[0] && self.symbolSync) self._follow(c);
                });
            })(cell);
            this._label(cell);
            cell.chart.load(true);
            if (created) this.emit('cell:created', cell);
        }
        this._ready = true;
    };

    Workspace.prototype._label = function (cell) {
        cell.label.textContent = ticker(cell.chart.state.symbol) + ' · ' + cell.chart.state.timeframe;
        cell.label.style.color = this.theme.tokens.fg || this.theme.text;
    };

    Workspace.prototype._follow = function (first) {
        var symbol = first.chart.state.symbol;
        this.cellList.slice(1).forEach(function (c) { if (c.chart.state.symbol !== symbol) c.chart.setMarket({ symbol: symbol }); });
    };

    Workspace.prototype.cells = function () {
        return this.cellList.slice();
    };
    Workspace.prototype.activeCell = function () {
        return this.active;
    };
    Workspace.prototype.setActive = function (cell) {
        if (this.active === cell) return;
        this.active = cell;
        this._paintChrome();
        this.emit('active:changed', cell);
    };
    Workspace.prototype.layout = function () {
        return this.layoutId;
    };
    Workspace.prototype.setLayout = function (id) {
        this.layoutId = id;
        this._buildCells();
        this.emit('layout:changed', { layout: id });
        this.emit('state:changed', {});
    };
    Workspace.prototype.setTheme = function (theme) {
        this.theme = theme;
        this.cellList.forEach(function (c) { c.chart.setTheme(theme); });
        this._paintChrome();
    };
    Workspace.prototype.setActiveTimeframe = function (tf) {
        var cell = this.activeCell();
        if (!cell) return Promise.reject(new Error('no chart'));
        var self = this;
        return cell.chart.setMarket({ timeframe: tf }).then(function () { self._label(cell); self._paintChrome(); });
    };
    Workspace.prototype.setOption = function (name, value) {
        this.opts[name] = value;
    };
    Workspace.prototype.openDialogs = function () {
        return this.dialogs;
    };
    Workspace.prototype.setCrosshairSync = function (on) {
        this.crosshairSync = !!on;
    };

    // The watchlist panel's controller: its state comes from the page's storage port.
    var watchlist = {
        state: null,
        setState: function (state) {
            watchlist.state = state;
        },
        edit: function (state) {
            watchlist.state = state;
            var storage = pro.watchlist && pro.watchlist.storage;
            if (storage) storage.save(state);
        },
    };

    win.Zazo = {
        timeLabel: timeLabel,
        orderConfirm: orderConfirm,
        confirmMs: CONFIRM_MS,
        enablePro: function (opts) {
            pro = opts || {};
            var storage = pro.watchlist && pro.watchlist.storage;
            if (storage) storage.load().then(function (state) { watchlist.setState(state); });
        },
        watchlistController: function () { return watchlist; },
        createTheme: createTheme,
        createWorkspace: function (el, opts) { return new Workspace(el, opts); },
        inputDeltas: function (schema, values) {
            var out = {};
            (schema || []).forEach(function (s) {
                if (values && Object.prototype.hasOwnProperty.call(values, s.id) && values[s.id] !== s.defval) out[s.id] = values[s.id];
            });
            return out;
        },
    };
})(window);
