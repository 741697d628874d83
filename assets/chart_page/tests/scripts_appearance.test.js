'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const S = require('../modules/zazo_scripts.js');
const A = require('../modules/zazo_appearance.js');

test('saved lists are cleaned and capped', () => {
    const many = Array.from({ length: 40 }, (_, i) => ({ name: 'n' + i, script: 'indicator("x")' }));
    assert.equal(S.sanitize(many).length, 32);
    const cases = [
        [{ name: 'a', script: '   ' }, null], [{ name: 'a', script: 'x'.repeat(200001) }, null], [{ script: 3 }, null],
        [{ name: 'n'.repeat(300), script: 's' }, { name: 'n'.repeat(200), script: 's' }],
        [{ name: 'a', script: 's', inputs: { o: {}, inf: Infinity, k: 1, '': 2 }, props: { o: [] }, hidden: 1 }, { name: 'a', script: 's', inputs: { k: 1 } }],
        [{ name: 'a', script: 's', hidden: true }, { name: 'a', script: 's', hidden: true }],
    ];
    for (const [entry, want] of cases) assert.deepEqual(S.sanitize([entry])[0] || null, want);
});

test('declared titles', () => {
    assert.equal(S.declaredTitle('//@version=5\nindicator(title = "My \\"RSI\\"", overlay=true)'), 'My \\"RSI\\"');
    assert.equal(S.declaredTitle("strategy('Cross')"), 'Cross');
    assert.equal(S.declaredTitle('plot(close)'), '');
});

function fakeChart() {
    const chart = { handles: [], events: {}, on(n, f) { this.events[n] = f; }, indicators() { return this.handles; } };
    chart.addIndicator = (spec) => {
        const h = { source: spec.source, language: spec.language, inputs: spec.inputs || {}, props: {}, inputSchema: [], propsSchema: [], title: 'Script', visible: true };
        chart.handles.push(h);
        return h;
    };
    return chart;
}

test('restored scripts keep their saved inputs until compiled, and equal reports post once', () => {
    const chart = fakeChart();
    const posted = [];
    const tracker = S.create({
        chart: () => chart, saved: [{ name: 'A', script: 'indicator("A")', inputs: { len: 14 } }, { name: 'B', script: 'indicator("B")', hidden: true }],
        post: (l) => posted.push(l), debounceMs: 0, deltas: (schema, values) => (schema.length ? { len: values.len } : {}),
    });
    tracker.start();
    assert.equal(chart.handles.length, 2);
    assert.equal(chart.handles[1].visible, false);
    tracker.flush();
    assert.deepEqual(posted, []);
    chart.handles.push({ source: 'plot(close)', language: 'pine', title: 'Mine', inputSchema: [], inputs: {} });
    chart.events['indicator:added']();
    assert.deepEqual(posted[0][0], { name: 'A', script: 'indicator("A")', inputs: { len: 14 } });
    assert.deepEqual(posted[0][2], { name: 'Mine', script: 'plot(close)' });
    chart.events['script:run']();
    assert.equal(posted.length, 1);
    chart.handles[0].inputSchema = [{ id: 'len' }];
    chart.handles[0].inputs = { len: 20 };
    tracker.changed();
    assert.deepEqual(posted[1][0].inputs, { len: 20 });
});

test('flatten skips derived-state paths', () => {
    assert.deepEqual(A.flatten({ a: { b: 1, c: [1, 2] }, version: 3, series: { style: 'x', up: '#fff' }, stacking: { q: 1 }, u: undefined }, '', {}),
        { 'a.b': 1, 'a.c': [1, 2], 'series.up': '#fff' });
    assert.deepEqual(A.unflatten({ 'a.b': 1, 'series.style': 'bars', 'stacking.x': 1, 'a.c.d': 2 }), { a: { b: 1, c: { d: 2 } } });
});

function renderer(theme) {
    const defaults = (t) => ({ series: { up: t === 'light' ? '#0a0' : '#2c5', down: '#e44' }, grid: { color: t === 'light' ? '#eee' : '#222' } });
    const r = { conf: defaults(theme), applied: 0 };
    r.getConfig = () => JSON.parse(JSON.stringify(r.conf));
    r.applyConfig = (doc) => {
        r.applied++;
        const merge = (dst, src) => { for (const k of Object.keys(src)) { if (src[k] && typeof src[k] === 'object') merge(dst[k] = dst[k] || {}, src[k]); else dst[k] = src[k]; } };
        merge(r.conf, doc);
    };
    r.setTheme = (t) => { r.conf = defaults(t); };
    return r;
}

test('edits are copied to every cell, reported once, dropped when set back, kept over a theme switch', () => {
    const cells = [renderer('dark'), renderer('dark'), renderer('dark')];
    const posted = [];
    const tracker = A.create({ renderer: () => cells[0], renderers: () => cells, themeTargets: () => cells, saved: { 'series.style': 'bars', 'stacking.a': 1 }, post: (m) => posted.push(m) });
    tracker.start();
    assert.deepEqual(posted, []);
    cells[2].applyConfig({ series: { down: '#f00' } });
    assert.equal(cells[0].conf.series.down, '#f00');
    assert.equal(cells[1].conf.series.down, '#f00');
    assert.deepEqual(posted, [{ 'series.down': '#f00' }]);
    cells[0].setTheme('light');
    assert.equal(cells[0].conf.series.down, '#f00');
    assert.equal(cells[0].conf.series.up, '#0a0');
    cells[0].applyConfig({ series: { down: '#e44' } });
    assert.deepEqual(posted.at(-1), {});
    assert.deepEqual(tracker.edits(), {});
});
