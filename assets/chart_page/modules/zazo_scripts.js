// A chart's custom scripts as a list the host keeps, and a saved list put back on the chart.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexScripts = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var MAX_SCRIPTS = 32;
    var MAX_SCRIPT_CHARS = 200000;
    var MAX_NAME_CHARS = 200;
    var LANGUAGE = 'pine';
    var EVENTS = ['indicator:added', 'indicator:removed', 'indicator:inputs', 'indicator:visibility', 'script:run'];

    function isPlain(v) {
        return !!v && typeof v === 'object' && !Array.isArray(v);
    }

    // Only scalar values under non-empty keys; none when nothing is left.
    function scalars(map) {
        if (!isPlain(map)) return null;
        var out = {};
        var any = false;
        Object.keys(map).forEach(function (k) {
            var v = map[k];
            if (k === '') return;
            if (typeof v === 'string' || typeof v === 'boolean' || (typeof v === 'number' && isFinite(v))) {
                out[k] = v;
                any = true;
            }
        });
        return any ? out : null;
    }

    function clean(entry) {
        if (!isPlain(entry) || typeof entry.script !== 'string') return null;
        if (entry.script.trim() === '' || entry.script.length > MAX_SCRIPT_CHARS) return null;
        var out = { name: typeof entry.name === 'string' ? entry.name.slice(0, MAX_NAME_CHARS) : '', script: entry.script };
        var inputs = scalars(entry.inputs);
        var props = scalars(entry.props);
        if (inputs) out.inputs = inputs;
        if (props) out.props = props;
        if (entry.hidden === true) out.hidden = true;
        return out;
    }

    function sanitize(list) {
        var out = [];
        (Array.isArray(list) ? list : []).forEach(function (e) {
            if (out.length >= MAX_SCRIPTS) return;
            var c = clean(e);
            if (c) out.push(c);
        });
        return out;
    }

    var TITLE = /^[ \t]*(?:indicator|strategy|library)[ \t]*\([ \t]*(?:title[ \t]*=[ \t]*)?("((?:[^"\\\n]|\\.)*)"|'((?:[^'\\\n]|\\.)*)')/m;

    function declaredTitle(src) {
        var m = typeof src === 'string' ? TITLE.exec(src) : null;
        if (!m) return '';
        return m[2] !== undefined ? m[2] : m[3];
    }

    function emptySchema(schema) {
        return !schema || (Array.isArray(schema) ? schema.length === 0 : Object.keys(schema).length === 0);
    }

    // `pending` maps a restored handle to its saved values until its schema arrives.
    function snapshot(handles, deltas, pending) {
        var out = [];
        (handles || []).forEach(function (h) {
            if (out.length >= MAX_SCRIPTS || !h || typeof h.source !== 'string' || h.language !== LANGUAGE) return;
            var saved = pending && pending.get ? pending.get(h) : null;
            var inputs = null;
            var props = null;
            try {
                inputs = saved && saved.inputs && emptySchema(h.inputSchema) ? saved.inputs : deltas(h.inputSchema, h.inputs);
                props = saved && saved.props && emptySchema(h.propsSchema) ? saved.props : deltas(h.propsSchema, h.props);
            } catch (e) {
                inputs = saved ? saved.inputs : null;
                props = saved ? saved.props : null;
            }
            var entry = clean({
                name: declaredTitle(h.source) || h.title || '', script: h.source, inputs: inputs, props: props,
                hidden: h.visible === false,
            });
            if (entry) out.push(entry);
        });
        return out;
    }

    function create(opts) {
        var saved = sanitize(opts.saved);
        var post = opts.post;
        var warn = opts.warn || function () {};
        var debounce = opts.debounceMs === undefined ? 250 : opts.debounceMs;
        var setT = opts.setTimeout || function (f, ms) { return setTimeout(f, ms); };
        var clearT = opts.clearTimeout || function (t) { clearTimeout(t); };
        var deltas = opts.deltas || function (schema, values) { return values; };
        var lastSent = JSON.stringify(saved);
        var pending = new Map();
        var timer = null;

        function flush() {
            if (timer !== null) clearT(timer);
            timer = null;
            var chart = opts.chart();
            if (!chart) return;
            var handles;
            try {
                handles = chart.indicators();
            } catch (e) {
                return;
            }
            pending.forEach(function (held, h) {
                if (!emptySchema(h.inputSchema) && (!held.props || !emptySchema(h.propsSchema))) pending.delete(h);
            });
            var list = snapshot(handles, deltas, pending);
            var json = JSON.stringify(list);
            if (json === lastSent) return;
            lastSent = json;
            post(list);
        }

        function changed() {
            if (timer !== null) clearT(timer);
            timer = null;
            if (debounce > 0) timer = setT(flush, debounce);
            else flush();
        }

        function start() {
            var chart = opts.chart();
            if (!chart) return;
            saved.forEach(function (entry) {
                try {
                    var h = chart.addIndicator({ language: LANGUAGE, source: entry.script, inputs: entry.inputs, props: entry.props });
                    if (h && (entry.inputs || entry.props)) pending.set(h, { inputs: entry.inputs, props: entry.props });
                    if (h && entry.hidden) h.visible = false;
                } catch (e) {
                    warn('restore script "' + entry.name + '" failed: ' + (e && e.message ? e.message : e));
                }
            });
            EVENTS.forEach(function (name) { chart.on(name, changed); });
        }

        return { start: start, changed: changed, flush: flush };
    }

    return {
        create: create, sanitize: sanitize, snapshot: snapshot, declaredTitle: declaredTitle,
        MAX_SCRIPTS: MAX_SCRIPTS, MAX_SCRIPT_CHARS: MAX_SCRIPT_CHARS,
    };
});
