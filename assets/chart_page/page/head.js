// What runs before the chart kit: the boot-time push buffer (so host pushes are order-safe
// without a handshake), forwarding of page problems and debug lines to the host's log, the geometry shim for
// canvas zoom below 100 %, and the filter that drops clears of already blank canvases.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});

    function describe(value) {
        if (typeof value === 'string') return value;
        if (value instanceof Error) return value.message + (value.stack ? '\n' + value.stack : '');
        try {
            var json = JSON.stringify(value);
            return json === undefined ? String(value) : json;
        } catch (e) {
            return String(value);
        }
    }

    function installLog(win) {
        function send(level, msg) {
            try {
                if (win.ipc && typeof win.ipc.postMessage === 'function') {
                    win.ipc.postMessage(JSON.stringify({ t: 'log', level: level, msg: msg }));
                }
            } catch (e) {
                // Forwarding never throws.
            }
        }
        var con = win.console;
        if (con) {
            ['error', 'warn', 'debug'].forEach(function (level) {
                var original = con[level];
                con[level] = function () {
                    var args = Array.prototype.slice.call(arguments);
                    if (original) original.apply(con, args);
                    var text;
                    try {
                        text = args.map(describe).join(' ');
                    } catch (e) {
                        text = 'unprintable message';
                    }
                    send(level, text);
                };
            });
        }
        if (win.addEventListener) {
            win.addEventListener('error', function (e) {
                send('error', (e.message || 'script error') + ' @ ' + (e.filename || '?') + ':' + (e.lineno || 0));
            });
            win.addEventListener('unhandledrejection', function (e) {
                var r = e.reason;
                var text = r && r.message ? r.message : (r !== undefined && r !== null ? String(r) : 'unknown');
                send('error', 'unhandledrejection: ' + text);
            });
        }
    }

    function installBuffer(win) {
        win.__kovexQueue = [];
        win.__pendingLayout = null;
        win.__hostZoom = 1;
        win.__pageZoom = 1;
        win.__diag = { ticks: 0, folds: 0, skipUnchanged: 0, noLp: 0, ready: false };
        win.__kovexPush = function (m) { if (win.__kovexQueue) win.__kovexQueue.push(m); };
        win.__kovexInit = function (doc) { win.__kovexPush({ t: 'init', doc: doc }); };
        win.__kovexSetSymbol = function (s) { win.__kovexPush({ t: 'setSymbol', symbol: s }); };
        win.setLayout = function (layout) { win.__pendingLayout = layout; };
    }

    // Divides the geometry the kit reads by the CSS part of the zoom (a pass-through at 1).
    function installZoomShim(win) {
        var zoom = function () { return win.__hostZoom > 0 ? win.__hostZoom : 1; };
        // The real client position, read before the getters are scaled.
        var original = function (name) {
            var d = win.MouseEvent && Object.getOwnPropertyDescriptor(win.MouseEvent.prototype, name);
            return d && d.get;
        };
        var rawX = original('clientX');
        var rawY = original('clientY');
        var scaleGetter = function (proto, name) {
            var d = proto && Object.getOwnPropertyDescriptor(proto, name);
            if (!d || !d.get) return;
            Object.defineProperty(proto, name, {
                configurable: true, enumerable: d.enumerable,
                get: function () { var v = d.get.call(this); return zoom() === 1 ? v : v / zoom(); },
            });
        };
        ['MouseEvent', 'PointerEvent', 'WheelEvent'].forEach(function (name) {
            var C = win[name];
            if (!C) return;
            ['clientX', 'clientY', 'pageX', 'pageY', 'x', 'y'].forEach(function (p) {
                if (Object.prototype.hasOwnProperty.call(C.prototype, p)) scaleGetter(C.prototype, p);
            });
        });
        var scaleRect = function (r) {
            var k = zoom();
            if (k === 1 || !r) return r;
            return new win.DOMRect(r.x / k, r.y / k, r.width / k, r.height / k);
        };
        [win.Element, win.Range].forEach(function (C) {
            if (!C || !C.prototype.getBoundingClientRect) return;
            var bounding = C.prototype.getBoundingClientRect;
            C.prototype.getBoundingClientRect = function () { return scaleRect(bounding.call(this)); };
            var rects = C.prototype.getClientRects;
            if (rects) {
                C.prototype.getClientRects = function () {
                    var list = rects.call(this);
                    return zoom() === 1 ? list : Array.prototype.map.call(list, scaleRect);
                };
            }
        });
        if (win.Element) {
            ['clientWidth', 'clientHeight'].forEach(function (name) {
                var d = Object.getOwnPropertyDescriptor(win.Element.prototype, name);
                if (!d || !d.get) return;
                Object.defineProperty(win.Element.prototype, name, {
                    configurable: true,
                    get: function () {
                        var v = d.get.call(this);
                        return this === win.document.documentElement && zoom() !== 1 ? v / zoom() : v;
                    },
                });
            });
        }
        ['innerWidth', 'innerHeight'].forEach(function (name) {
            var d = Object.getOwnPropertyDescriptor(win, name) || (win.Window && Object.getOwnPropertyDescriptor(win.Window.prototype, name));
            if (!d || !d.get) return;
            Object.defineProperty(win, name, { configurable: true, get: function () { return d.get.call(win) / zoom(); } });
        });
        if (win.Document) {
            ['elementFromPoint', 'elementsFromPoint', 'caretRangeFromPoint'].forEach(function (name) {
                var f = win.Document.prototype[name];
                if (!f) return;
                win.Document.prototype[name] = function (x, y) { return f.call(this, x * zoom(), y * zoom()); };
            });
        }
        win.__rawPoint = function (e) {
            var x = e.clientX * zoom();
            var y = e.clientY * zoom();
            if (rawX && rawY && win.MouseEvent && e instanceof win.MouseEvent) {
                x = rawX.call(e);
                y = rawY.call(e);
            }
            var page = win.__pageZoom > 0 ? win.__pageZoom : 1;
            return { x: x * page, y: y * page };
        };
    }

    // Drops clears of a 2D canvas that is already blank, so idle layers are not re-rasterised.
    function installCanvasFilter(win) {
        var C = win.CanvasRenderingContext2D;
        if (!C) return;
        var P = C.prototype;
        var st = function (ctx) {
            if (!ctx.__kovexClear || ctx.__kovexClear.w !== ctx.canvas.width || ctx.__kovexClear.h !== ctx.canvas.height) {
                ctx.__kovexClear = { dirty: false, clips: [false], w: ctx.canvas.width, h: ctx.canvas.height };
            }
            return ctx.__kovexClear;
        };
        ['fill', 'stroke', 'fillRect', 'strokeRect', 'fillText', 'strokeText', 'drawImage', 'putImageData', 'drawFocusIfNeeded']
            .forEach(function (name) {
                var f = P[name];
                if (!f) return;
                P[name] = function () { st(this).dirty = true; return f.apply(this, arguments); };
            });
        var wrap = function (name, after) {
            var f = P[name];
            if (!f) return;
            P[name] = function () { var r = f.apply(this, arguments); after(st(this)); return r; };
        };
        wrap('save', function (s) { s.clips.push(s.clips[s.clips.length - 1]); });
        wrap('restore', function (s) { if (s.clips.length > 1) s.clips.pop(); });
        wrap('clip', function (s) { s.clips[s.clips.length - 1] = true; });
        wrap('reset', function (s) { s.dirty = false; s.clips = [false]; });
        var clear = P.clearRect;
        P.clearRect = function (x, y, w, h) {
            var s = st(this);
            if (!s.dirty) return undefined;
            var r = clear.apply(this, arguments);
            var t = this.getTransform ? this.getTransform() : { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 };
            if (!s.clips[s.clips.length - 1] && t.b === 0 && t.c === 0) {
                var x0 = t.a * x + t.e;
                var x1 = t.a * (x + w) + t.e;
                var y0 = t.d * y + t.f;
                var y1 = t.d * (y + h) + t.f;
                if (Math.min(x0, x1) <= 0 && Math.max(x0, x1) >= this.canvas.width
                    && Math.min(y0, y1) <= 0 && Math.max(y0, y1) >= this.canvas.height) s.dirty = false;
            }
            return r;
        };
    }

    function installHead(win) {
        installLog(win);
        installBuffer(win);
        installZoomShim(win);
        installCanvasFilter(win);
    }

    KP.installHead = installHead;
    KP.installBuffer = installBuffer;
    KP.installLog = installLog;
    KP.installCanvasFilter = installCanvasFilter;
    if (typeof module === 'object' && module.exports) module.exports = KP;
    else installHead(root);
})(typeof window !== 'undefined' ? window : globalThis);
