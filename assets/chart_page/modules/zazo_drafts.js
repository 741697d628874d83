// Draft order lines: the prices of the order being composed on the ticket, drawn on every
// chart of its symbol before anything is placed. Display only; nothing takes pointer input.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexDrafts = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var TYPE = 'zazo-pro.kovex-draft';
    var DASH = [10, 6];
    var LINE_ALPHA = 0.55;
    var LINE_WIDTH = 1;
    var TAG_H = 18;
    var TAG_GAP = 2;
    var TAG_X = 8;
    var CHIP_H = 16;
    var CHIP_GAP = 1;
    var MAX_LABEL = 40;
    var PILL = 'DRAFT';
    var RECHECK_MS = 400;

    function stripProvider(s) {
        return String(s == null ? '' : s).trim().replace(/^[A-Za-z0-9_.-]+:/, '');
    }

    function sameSymbol(a, b) {
        var x = stripProvider(a).toUpperCase();
        return x !== '' && x === stripProvider(b).toUpperCase();
    }

    function valid(line) {
        return !!line && typeof line.price === 'number' && isFinite(line.price) && line.price > 0
            && typeof line.color === 'string' && /^#[0-9a-fA-F]{6}$/.test(line.color);
    }

    function forSymbol(lines, symbol) {
        return (Array.isArray(lines) ? lines : []).filter(function (l) { return valid(l) && sameSymbol(l.symbol, symbol); });
    }

    function labelText(line) {
        var text = String(line && line.label != null ? line.label : '').trim().replace(/^Draft\b\s*/i, '');
        if (line && line.live && !/\bLive\b/i.test(text)) text = text ? text + ' · Live' : 'Live';
        return text.length > MAX_LABEL ? text.slice(0, MAX_LABEL - 1) + '…' : text;
    }

    function decimalsFor(price) {
        return !isFinite(price) || Math.abs(price) >= 1 ? 2 : 4;
    }

    function chipText(price, decimals) {
        var d = decimals == null ? decimalsFor(price) : Math.max(0, Math.min(10, Math.round(decimals)));
        return Number(price).toFixed(d);
    }

    // Centres for boxes of height h wanted at ys, in input order, stacked gap apart.
    function layoutTags(ys, h, gap, top, bottom) {
        var order = ys.map(function (y, i) { return i; }).sort(function (a, b) { return ys[a] - ys[b] || a - b; });
        var at = ys.slice();
        var prev = -Infinity;
        order.forEach(function (i) {
            at[i] = Math.max(ys[i], prev + h + gap);
            prev = at[i];
        });
        if (bottom != null && order.length) {
            var limit = bottom - h / 2;
            for (var k = order.length - 1; k >= 0; k--) {
                var i = order[k];
                at[i] = Math.min(at[i], limit);
                limit = at[i] - h - gap;
            }
        }
        if (top != null) {
            var floor = top + h / 2;
            order.forEach(function (i) {
                at[i] = Math.max(at[i], floor);
                floor = at[i] + h + gap;
            });
        }
        return at;
    }

    function wantsNative(lines, symbol) {
        return forSymbol(lines, symbol).length > 0;
    }

    function paneShown(pane) {
        return !!pane && pane.height > 0;
    }

    function chartsOf(ws) {
        if (!ws || typeof ws.cells !== 'function') return [];
        return ws.cells().map(function (c) { return c && c.chart; }).filter(Boolean);
    }

    function alpha(hex, a) {
        var n = parseInt(hex.slice(1), 16);
        return 'rgba(' + ((n >> 16) & 255) + ', ' + ((n >> 8) & 255) + ', ' + (n & 255) + ', ' + a + ')';
    }

    // Paints one chart's lines: g is the chart's price-pane geometry from the kit
    // ({left, top, width, height, axisX, axisWidth, y(price), background}).
    function paint(ctx, g, lines) {
        if (!paneShown(g) || !lines.length) return;
        var shown = lines.filter(function (l) {
            var y = g.y(l.price);
            return y >= g.top - 1 && y <= g.top + g.height + 1;
        });
        var ys = shown.map(function (l) { return g.y(l.price); });
        var tags = layoutTags(ys, TAG_H, TAG_GAP, g.top, g.top + g.height);
        var chips = layoutTags(ys, CHIP_H, CHIP_GAP, g.top, g.top + g.height);
        ctx.save();
        shown.forEach(function (l, i) {
            var y = Math.round(ys[i]) + 0.5;
            ctx.strokeStyle = alpha(l.color, LINE_ALPHA);
            ctx.lineWidth = LINE_WIDTH;
            ctx.setLineDash(DASH);
            ctx.beginPath();
            ctx.moveTo(g.left, y);
            ctx.lineTo(g.left + g.width, y);
            ctx.stroke();
            ctx.setLineDash([]);
            var ty = tags[i];
            if (Math.abs(ty - ys[i]) > 0.5) {
                ctx.beginPath();
                ctx.moveTo(g.left + TAG_X - 4, y);
                ctx.lineTo(g.left + TAG_X, ty);
                ctx.stroke();
            }
            var label = labelText(l);
            ctx.font = '600 9px Inter, sans-serif';
            var pillW = ctx.measureText(PILL).width + 8;
            ctx.font = '11px Inter, sans-serif';
            var w = pillW + 6 + ctx.measureText(label).width + 8;
            ctx.fillStyle = alpha(g.background || '#131316', 0.85);
            ctx.beginPath();
            if (ctx.roundRect) ctx.roundRect(g.left + TAG_X, ty - TAG_H / 2, w, TAG_H, 4);
            else ctx.rect(g.left + TAG_X, ty - TAG_H / 2, w, TAG_H);
            ctx.fill();
            ctx.strokeStyle = l.color;
            ctx.strokeRect(g.left + TAG_X + 3.5, ty - 6.5, pillW, 13);
            ctx.fillStyle = l.color;
            ctx.textBaseline = 'middle';
            ctx.font = '600 9px Inter, sans-serif';
            ctx.fillText(PILL, g.left + TAG_X + 7.5, ty);
            ctx.font = '11px Inter, sans-serif';
            ctx.fillText(label, g.left + TAG_X + pillW + 9, ty);
            if (g.axisWidth > 0) {
                var cy = chips[i];
                ctx.fillStyle = g.background || '#131316';
                ctx.fillRect(g.axisX, cy - CHIP_H / 2, g.axisWidth, CHIP_H);
                ctx.strokeStyle = l.color;
                ctx.strokeRect(g.axisX + 0.5, cy - CHIP_H / 2 + 0.5, g.axisWidth - 1, CHIP_H - 1);
                ctx.fillStyle = l.color;
                ctx.fillText(chipText(l.price), g.axisX + 4, cy);
            }
        });
        ctx.restore();
    }

    var state = { installed: false, lines: [], opts: null, timer: null };

    function sync() {
        var opts = state.opts;
        if (!opts || !opts.charts) return;
        opts.charts().forEach(function (chart) {
            var symbol = chart.market ? chart.market().symbol : null;
            var mine = forSymbol(state.lines, symbol);
            if (!mine.length) {
                if (chart.removeLayer) chart.removeLayer(TYPE);
                chart.__kovexDraftJson = null;
                return;
            }
            var json = JSON.stringify(mine);
            if (chart.__kovexDraftJson === json) return;
            chart.__kovexDraftJson = json;
            if (chart.addLayer) chart.addLayer(TYPE, function (ctx, g) { paint(ctx, g, mine); });
        });
    }

    // `opts.charts()` lists every chart of the widget; `opts.repaint()` asks for a frame.
    function install(V, opts) {
        state.opts = opts || {};
        if (state.installed) return;
        state.installed = true;
        if (typeof setInterval === 'function' && state.opts.recheck !== false) {
            state.timer = setInterval(sync, RECHECK_MS);
        }
    }

    function setLines(lines) {
        state.lines = (Array.isArray(lines) ? lines : []).filter(valid);
        sync();
        if (state.opts && state.opts.repaint) state.opts.repaint();
    }

    return {
        install: install, setLines: setLines, sync: sync, stripProvider: stripProvider, sameSymbol: sameSymbol,
        valid: valid, forSymbol: forSymbol, labelText: labelText, decimalsFor: decimalsFor, chipText: chipText,
        layoutTags: layoutTags, wantsNative: wantsNative, paneShown: paneShown, chartsOf: chartsOf, paint: paint,
        TYPE: TYPE, DASH: DASH, LINE_ALPHA: LINE_ALPHA, LINE_WIDTH: LINE_WIDTH, TAG_H: TAG_H, CHIP_H: CHIP_H,
        CHIP_GAP: CHIP_GAP, PILL: PILL,
    };
});
