// The user's appearance edits: which configuration paths the settings dialog touched, reported
// as one flat map, put back when the chart is built again, copied to every cell, and kept on
// top of a theme switch. Only touched paths are kept; resolved defaults are never pinned.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexAppearance = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var SKIPPED = ['version', 'series.style', 'stacking'];

    function skipped(path) {
        return SKIPPED.some(function (s) { return path === s || path.indexOf(s + '.') === 0; });
    }

    function isPlain(v) {
        return !!v && typeof v === 'object' && !Array.isArray(v) && Object.getPrototypeOf(v) === Object.prototype;
    }

    function flatten(obj, prefix, out) {
        out = out || {};
        if (!isPlain(obj)) return out;
        Object.keys(obj).forEach(function (k) {
            var v = obj[k];
            var path = prefix ? prefix + '.' + k : k;
            if (v === undefined || skipped(path)) return;
            if (isPlain(v)) flatten(v, path, out);
            else out[path] = v;
        });
        return out;
    }

    function unflatten(flat) {
        var out = {};
        Object.keys(flat || {}).forEach(function (path) {
            if (path === '' || skipped(path)) return;
            var keys = path.split('.');
            var node = out;
            for (var i = 0; i < keys.length - 1; i++) {
                if (!isPlain(node[keys[i]])) node[keys[i]] = {};
                node = node[keys[i]];
            }
            node[keys[keys.length - 1]] = flat[path];
        });
        return out;
    }

    function same(a, b) {
        return JSON.stringify(a) === JSON.stringify(b);
    }

    function message(e) {
        return e && e.message ? e.message : String(e);
    }

    function create(opts) {
        var warn = opts.warn || function () {};
        var debounce = opts.debounceMs || 0;
        var setT = opts.setTimeout || function (f, ms) { return setTimeout(f, ms); };
        var clearT = opts.clearTimeout || function (t) { clearTimeout(t); };
        var renderers = opts.renderers || function () { var r = opts.renderer(); return r ? [r] : []; };
        var themeTargets = opts.themeTargets || function () { var t = opts.themeTarget ? opts.themeTarget() : null; return t ? [t] : []; };
        var edits = {};
        Object.keys(opts.saved || {}).forEach(function (p) { if (!skipped(p) && p !== '') edits[p] = opts.saved[p]; });
        var base = null;
        var lastReport = null;
        var quiet = false;
        var started = false;
        var timer = null;

        function read(r) {
            if (!r || typeof r.getConfig !== 'function') return null;
            try {
                return flatten(r.getConfig(), '', {});
            } catch (e) {
                return null;
            }
        }

        function sync() {
            var live = read(opts.renderer());
            if (!live) return;
            Object.keys(edits).forEach(function (p) {
                if (!Object.prototype.hasOwnProperty.call(live, p) || (base && same(live[p], base[p]))) delete edits[p];
                else edits[p] = live[p];
            });
        }

        function apply(list) {
            if (!Object.keys(edits).length) return;
            var doc = unflatten(edits);
            quiet = true;
            try {
                (list || renderers()).forEach(function (r) {
                    try {
                        r.applyConfig(doc);
                    } catch (e) {
                        warn('restore appearance failed: ' + message(e));
                    }
                });
            } finally {
                quiet = false;
            }
        }

        function report() {
            if (timer !== null) clearT(timer);
            timer = null;
            sync();
            var json = JSON.stringify(edits);
            if (json === lastReport) return;
            lastReport = json;
            opts.post(Object.assign({}, edits));
        }

        function schedule() {
            if (timer !== null) clearT(timer);
            timer = null;
            if (debounce > 0) timer = setT(report, debounce);
            else report();
        }

        function edited(r, doc) {
            var live = read(r);
            if (!live) return;
            var any = false;
            Object.keys(flatten(doc, '', {})).forEach(function (p) {
                if (Object.prototype.hasOwnProperty.call(live, p)) {
                    edits[p] = live[p];
                    any = true;
                }
            });
            if (any) apply(renderers().filter(function (x) { return x !== r; }));
            sync();
            schedule();
        }

        function watch() {
            renderers().forEach(function (r) {
                if (!r || r.__kovexAppearance) return;
                r.__kovexAppearance = true;
                var original = r.applyConfig;
                r.applyConfig = function (doc) {
                    var result = original.apply(this, arguments);
                    if (!quiet) {
                        try {
                            edited(r, doc);
                        } catch (e) {
                            warn('appearance tracking failed: ' + message(e));
                        }
                    }
                    return result;
                };
                if (started) apply([r]);
            });
            themeTargets().forEach(function (t) {
                if (!t || t.__kovexAppearanceTheme || typeof t.setTheme !== 'function') return;
                t.__kovexAppearanceTheme = true;
                var original = t.setTheme;
                t.setTheme = function () {
                    var result = original.apply(this, arguments);
                    try {
                        themeChanged();
                    } catch (e) {
                        warn('appearance theme reapply failed: ' + message(e));
                    }
                    return result;
                };
            });
        }

        function themeChanged() {
            if (!base) return;
            var fresh = read(opts.renderer());
            if (!fresh) return;
            Object.keys(edits).forEach(function (p) {
                var rederived = Object.prototype.hasOwnProperty.call(fresh, p) && !same(fresh[p], edits[p]);
                if (rederived) return;
                if (Object.prototype.hasOwnProperty.call(base, p)) fresh[p] = base[p];
                else delete fresh[p];
            });
            base = fresh;
            apply();
        }

        function start() {
            base = read(opts.renderer()) || {};
            apply();
            sync();
            lastReport = JSON.stringify(edits);
            watch();
            started = true;
        }

        return {
            start: start, chartsChanged: watch, stateChanged: function () { watch(); schedule(); },
            themeChanged: themeChanged, flush: report, edits: function () { return Object.assign({}, edits); },
        };
    }

    return { create: create, flatten: flatten, unflatten: unflatten };
});
