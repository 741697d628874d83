// What runs in the TV page's head: the buffer that keeps host pushes (and the last layout) until
// the main script takes over, and forwarding of page problems to the host's log.
(function (root) {
    'use strict';
    var TP = root.KovexTvPage || (root.KovexTvPage = {});

    function text(value) {
        if (typeof value === 'string') return value;
        if (value && typeof value.message === 'string') return value.stack || value.message;
        try {
            var json = JSON.stringify(value);
            return json === undefined ? String(value) : json;
        } catch (e) {
            return String(value);
        }
    }

    // Console errors and warnings, uncaught errors and unhandled rejections become "log"
    // messages; forwarding never throws into the page.
    function forwardProblems(win) {
        var report = function (level, msg) {
            try {
                var ipc = win.ipc;
                if (ipc && typeof ipc.postMessage === 'function') ipc.postMessage(JSON.stringify({ t: 'log', level: level, msg: msg }));
            } catch (e) {
                // The host channel is gone; the console still has the message.
            }
        };
        var con = win.console;
        if (con) {
            ['error', 'warn'].forEach(function (level) {
                var inner = con[level];
                con[level] = function () {
                    var args = Array.prototype.slice.call(arguments);
                    if (typeof inner === 'function') inner.apply(con, args);
                    report(level, args.map(text).join(' '));
                };
            });
        }
        if (typeof win.addEventListener === 'function') {
            win.addEventListener('error', function (e) {
                report('error', (e && e.message ? e.message : 'script error') + ' at ' + ((e && e.filename) || '?') + ':' + ((e && e.lineno) || 0));
            });
            win.addEventListener('unhandledrejection', function (e) {
                var reason = e ? e.reason : undefined;
                report('error', 'unhandled rejection: ' + (reason === undefined || reason === null ? 'unknown' : text(reason)));
            });
        }
    }

    function bufferPushes(win) {
        win.__tvQueue = [];
        win.__pendingLayout = null;
        win.__tvPush = function (m) {
            if (win.__tvQueue) win.__tvQueue.push(m);
        };
        win.setLayout = function (layout) {
            win.__pendingLayout = layout;
        };
    }

    TP.forwardProblems = forwardProblems;
    TP.bufferPushes = bufferPushes;
    if (typeof module === 'object' && module.exports) {
        module.exports = TP;
    } else {
        forwardProblems(root);
        bufferPushes(root);
    }
})(typeof window !== 'undefined' ? window : globalThis);
