// The TV page's side of the host channel: posting messages, the host's layout, the theme, and
// the hand-over from the head's push buffer to the real handlers.
(function (root) {
    'use strict';
    var TP = root.KovexTvPage || (root.KovexTvPage = {});

    var THEME_KEYS = ['bg', 'text', 'muted', 'brand', 'border', 'popover', 'hover'];

    function makePost(win) {
        return function post(message) {
            var ipc = win.ipc;
            if (!ipc || typeof ipc.postMessage !== 'function') return;
            ipc.postMessage(JSON.stringify(message));
        };
    }

    function applyTheme(doc, theme) {
        if (!theme || typeof theme !== 'object') return;
        var style = doc.documentElement.style;
        THEME_KEYS.forEach(function (key) {
            var value = theme[key];
            if (value !== undefined && value !== null && value !== '') style.setProperty('--' + key, String(value));
        });
    }

    // The host's layout: the CSS scale of a canvas zoom below 100 % goes on the body (changed only
    // when it differs), the visible slice moves and sizes the stage.
    function makeSetLayout(doc, stage, view) {
        var lastScale = 1;
        return function setLayout(l) {
            if (!l || typeof l !== 'object') return;
            view.pageZoom = l.pageZoom > 0 ? l.pageZoom : 1;
            var k = l.scale > 0 ? l.scale : 1;
            var body = doc.body.style;
            if (k !== lastScale) {
                lastScale = k;
                body.transformOrigin = '0 0';
                if (k === 1) {
                    body.transform = '';
                    body.width = '';
                    body.height = '';
                } else {
                    body.transform = 'scale(' + k + ')';
                    body.width = 100 / k + '%';
                    body.height = 100 / k + '%';
                }
            }
            stage.style.transform = 'translate(' + -(Number(l.clipLeft) || 0) + 'px, ' + -(Number(l.clipTop) || 0) + 'px)';
            stage.style.width = (Number(l.fullW) || 0) + 'px';
            stage.style.height = (Number(l.fullH) || 0) + 'px';
        };
    }

    // Replaces the head's buffers with the real handlers, applies a pending layout, runs `ready`
    // (the first render and fit), replays the queued pushes in order and then says "boot".
    function takeOver(win, dispatch, setLayout, ready, post) {
        var queued = win.__tvQueue || [];
        var pending = win.__pendingLayout;
        win.setLayout = setLayout;
        win.__tvPush = dispatch;
        win.__tvQueue = null;
        if (pending) {
            win.__pendingLayout = null;
            setLayout(pending);
        }
        ready();
        queued.forEach(function (m) { dispatch(m); });
        post({ t: 'boot' });
    }

    TP.makePost = makePost;
    TP.applyTheme = applyTheme;
    TP.makeSetLayout = makeSetLayout;
    TP.takeOver = takeOver;
    if (typeof module === 'object' && module.exports) module.exports = TP;
})(typeof window !== 'undefined' ? window : globalThis);
