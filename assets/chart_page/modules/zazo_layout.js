// Translation between the host's saved cell layout and the workspace's: which layout opens,
// what each cell opens on, how the seeds follow the widget's symbol, and the layout report.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexLayout = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var MAX_SAVED = 4;
    var BUILT_IN = { '1': 1, '2h': 2, '2v': 2, '4': 4, '8': 8 };
    var NEAREST = { '3h': 'g1x3', '1+2': 'g1x3' };
    var LADDER = ['1D', '60', '15', '5', '1', '240', '30'];
    var GRID = /^g([1-4])x([1-4])$/;

    function own(map, key) {
        return Object.prototype.hasOwnProperty.call(map, key);
    }

    function layoutId(key) {
        if (typeof key !== 'string' || key === '') return '1';
        if (own(BUILT_IN, key) || GRID.test(key)) return key;
        if (own(NEAREST, key)) return NEAREST[key];
        return '1';
    }

    function cellCount(id) {
        var grid = typeof id === 'string' ? GRID.exec(id) : null;
        if (grid) return Number(grid[1]) * Number(grid[2]);
        return typeof id === 'string' && own(BUILT_IN, id) ? BUILT_IN[id] : 1;
    }

    // "D", "W" and "M" name the same timeframes as "1D", "1W" and "1M".
    function sameTimeframe(tf) {
        return tf === 'D' || tf === 'W' || tf === 'M' ? '1' + tf : tf;
    }

    function cellSeeds(init, qualify, count) {
        init = init || {};
        var symbol = qualify(init.symbol);
        var first = { symbol: symbol };
        if (init.interval) first.timeframe = init.interval;
        if (init.style) first.priceStyle = init.style;
        var seeds = { c1: first };
        var taken = [sameTimeframe(init.interval || '1D')];
        var saved = Array.isArray(init.cells) ? init.cells : [];
        for (var n = 1; n < count; n++) {
            var record = saved[n - 1] || {};
            var seed = { symbol: init.unlinked && record.symbol ? qualify(record.symbol) : symbol };
            var tf = record.interval;
            if (!tf) {
                tf = '1D';
                for (var i = 0; i < LADDER.length; i++) {
                    if (taken.indexOf(sameTimeframe(LADDER[i])) < 0) {
                        tf = LADDER[i];
                        break;
                    }
                }
            }
            seed.timeframe = tf;
            taken.push(sameTimeframe(tf));
            if (record.style) seed.priceStyle = record.style;
            seeds['c' + (n + 1)] = seed;
        }
        return seeds;
    }

    function reseed(seeds, symbol, linked) {
        if (!seeds || !symbol) return seeds;
        Object.keys(seeds).forEach(function (id) {
            if (id !== 'c1' && !linked) return;
            var copy = Object.assign({}, seeds[id]);
            copy.symbol = symbol;
            seeds[id] = copy;
        });
        return seeds;
    }

    function cellIndex(id) {
        var m = typeof id === 'string' ? /^c([0-9]+)$/.exec(id) : null;
        return m ? Number(m[1]) - 1 : null;
    }

    // Cells are {id, symbol, timeframe, priceStyle} as the workspace reports them.
    function gridReport(layout, symbolSync, cells, strip) {
        var report = { layout: layout, unlinked: !symbolSync, cells: [] };
        (cells || []).forEach(function (cell) {
            var n = cellIndex(cell.id);
            if (n === null || n < 1 || n >= MAX_SAVED) return;
            report.cells.push({
                cell: n,
                symbol: cell.symbol ? strip(cell.symbol) : null,
                interval: cell.timeframe || null,
                style: cell.priceStyle || null,
            });
        });
        report.cells.sort(function (a, b) { return a.cell - b.cell; });
        return report;
    }

    return {
        layoutId: layoutId, cellCount: cellCount, cellSeeds: cellSeeds, reseed: reseed,
        cellIndex: cellIndex, gridReport: gridReport, MAX_SAVED: MAX_SAVED,
    };
});
