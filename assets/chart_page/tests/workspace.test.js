'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { flush } = require('./helpers.js');
const KP = require('../page/bridge.js');
require('../page/provider.js');
require('../page/workspace.js');
const modules = {
    Layout: require('../modules/zazo_layout.js'),
    Timeframe: require('../modules/zazo_timeframe.js'),
    Scripts: require('../modules/zazo_scripts.js'),
    Appearance: require('../modules/zazo_appearance.js'),
};
// The draft lines without their timer, which would keep the test running.
const drafts = require('../modules/zazo_drafts.js');
modules.Drafts = { install: (kit, opts) => drafts.install(kit, Object.assign({ recheck: false }, opts)) };

function emitter(target) {
    const handlers = {};
    target.on = (name, f) => (handlers[name] = handlers[name] || []).push(f);
    target.emit = (name, value) => (handlers[name] || []).forEach((f) => f(value));
    return target;
}

// A chart of the kit as the page uses it: its market, bars, events, renderer and scripts.
function fakeChart(seed) {
    const options = { currentPriceLine: true };
    const chart = emitter({
        state: Object.assign({ bars: 500 }, seed), bars: [], markets: [], added: [], repaints: 0,
        market: () => chart.state,
        setMarket(change) {
            chart.markets.push(change);
            chart.state = Object.assign({}, chart.state, change);
            if (change.symbol || change.timeframe) chart.emit('market:changed', { symbol: chart.state.symbol });
            return Promise.resolve();
        },
        setPriceStyle(style) {
            chart.state = Object.assign({}, chart.state, { priceStyle: style });
            return Promise.resolve();
        },
        indicators: () => [],
        addIndicator(spec) {
            chart.added.push(spec);
            return { inputSchema: [], propsSchema: [], inputs: {}, props: {} };
        },
        renderer: {
            getOption: (k) => options[k],
            setOption: (k, v) => { options[k] = v; chart.repaints++; },
            inner: { getConfig: () => ({}), applyConfig() {} },
        },
    });
    return chart;
}

function fakeKit() {
    const kit = { workspaces: [], themes: [] };
    kit.enablePro = () => {};
    kit.inputDeltas = (schema, values) => values;
    kit.createTheme = (spec) => { kit.themes.push(spec); return spec; };
    kit.createWorkspace = (container, opts) => {
        const ws = emitter({ opts, symbolSync: opts.symbolSync, list: [], themes: [] });
        ws.cells = () => ws.list;
        ws.activeCell = () => ws.list[0] || null;
        ws.layout = () => opts.layout;
        ws.setCrosshairSync = () => {};
        ws.setOption = () => {};
        ws.setTheme = (theme) => ws.themes.push(theme);
        ws.addCell = (id) => {
            const cell = { id, chart: fakeChart(opts.cells[id]) };
            ws.list.push(cell);
            return cell;
        };
        ws.addCell('c1');
        kit.workspaces.push(ws);
        return ws;
    };
    return kit;
}

function fakeWindow() {
    return {
        console: { warn() {} },
        document: { documentElement: { style: {} }, body: { style: {} }, getElementById: () => ({}) },
    };
}

function setup() {
    const posted = [];
    const Kit = fakeKit();
    const win = fakeWindow();
    const part = KP.createWorkspacePart({ win, Kit, post: (m) => posted.push(m), modules });
    return { part, Kit, win, posted, sent: (t) => posted.filter((m) => m.t === t) };
}

const theme = (mode) => ({ mode, background: mode === 'light' ? '#fafafa' : '#131316', up: '#00aa00', down: '#aa0000' });

test('the workspace is built once, on the init symbol, and only a saved kit state moves it there', () => {
    const fresh = setup();
    fresh.part.createChart({ symbol: 'AAPL', interval: '60', theme: theme('dark') });
    fresh.part.createChart({ symbol: 'MSFT' });
    assert.equal(fresh.Kit.workspaces.length, 1);
    const opts = fresh.Kit.workspaces[0].opts;
    assert.equal(opts.symbol, 'kovex:AAPL');
    assert.equal(opts.timeframe, '60');
    assert.equal(opts.priceStyle, 'candles');
    assert.deepEqual(fresh.part.firstChart().markets, []);
    assert.equal(fresh.sent('ready').length, 1);
    assert.deepEqual(fresh.sent('symbol'), []);

    const saved = setup();
    saved.Kit.createWorkspace = ((make) => (container, o) => {
        const ws = make(container, o);
        ws.list[0].chart.state.symbol = 'kovex:TSLA';
        return ws;
    })(saved.Kit.createWorkspace);
    saved.part.createChart({ symbol: 'AAPL', zazoState: '{"saved":1}' });
    assert.deepEqual(saved.part.firstChart().markets.map((m) => m.symbol), ['kovex:AAPL']);
    // The host's own symbol coming back is not announced to it again.
    assert.deepEqual(saved.sent('symbol'), []);
});

test('a timeframe changed and back reports the chart state twice, never the same report again', () => {
    const { part, sent } = setup();
    part.createChart({ symbol: 'AAPL', interval: '1D' });
    assert.equal(sent('chartState').length, 1);
    const chart = part.firstChart();
    chart.setMarket({ timeframe: '15' });
    chart.setMarket({ timeframe: '1D' });
    chart.emit('market:changed', { symbol: 'kovex:AAPL' });
    assert.deepEqual(sent('chartState').map((m) => m.interval), ['1D', '15', '1D']);
    // A switch asks for the configured depth again.
    assert.equal(chart.markets[0].bars, modules.Timeframe.BASE_DEPTH);
});

test('saved scripts come back only for the first four cells', () => {
    const { part, Kit } = setup();
    const script = (name) => [{ script: name }];
    part.createChart({
        symbol: 'AAPL', scripts: script('first'),
        cells: [{ scripts: script('second') }, {}, {}, { scripts: script('fifth') }],
    });
    const ws = Kit.workspaces[0];
    const second = ws.addCell('c2');
    ws.emit('cell:created', second);
    const fifth = ws.addCell('c5');
    ws.emit('cell:created', fifth);
    assert.deepEqual(part.firstChart().added.map((s) => s.source), ['first']);
    assert.deepEqual(second.chart.added.map((s) => s.source), ['second']);
    assert.deepEqual(fifth.chart.added, []);
});

test('scrolling to the oldest bar pages deeper until a load brings nothing older', async () => {
    const { part } = setup();
    part.createChart({ symbol: 'AAPL' });
    const chart = part.firstChart();
    const bars = (count, from) => Array.from({ length: count }, (_, i) => ({ time: from + i }));
    chart.bars = bars(300, 1000);
    chart.emit('history:complete', {});
    chart.emit('viewport:changed', { from: 1005, span: 100 });
    assert.deepEqual(chart.markets.at(-1), { bars: 800 });
    // In flight: no second ask.
    chart.emit('viewport:changed', { from: 1000, span: 100 });
    assert.equal(chart.markets.length, 1);
    // The deeper load brought nothing older: the source is spent.
    chart.bars = bars(300, 1000);
    chart.emit('history:complete', {});
    chart.emit('viewport:changed', { from: 1000, span: 100 });
    assert.equal(chart.markets.length, 1);
    // A new symbol starts over; 8,000 bars ask for 13,000.
    chart.emit('load:start');
    chart.bars = bars(8000, 50);
    chart.emit('history:complete', {});
    chart.emit('viewport:changed', { from: 60, span: 1000 });
    assert.deepEqual(chart.markets.at(-1), { bars: 13000 });
    await flush();
});

test('a light theme document makes a light kit theme and repaints the page at once', () => {
    const { part, Kit, win } = setup();
    part.createChart({ symbol: 'AAPL', theme: theme('dark') });
    const repaints = part.firstChart().repaints;
    part.applyTheme(theme('light'));
    assert.equal(Kit.themes.at(-1).base, 'light');
    assert.equal(Kit.themes.at(-1).chart.up, '#00aa00');
    assert.deepEqual(Kit.workspaces[0].themes, [Kit.themes.at(-1)]);
    assert.equal(win.document.documentElement.style.background, '#fafafa');
    assert.equal(win.document.body.style.background, '#fafafa');
    assert.equal(part.palette().down, '#aa0000');
    assert.ok(part.firstChart().repaints > repaints);
});
