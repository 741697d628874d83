// The TV page's start: finds the elements, wires the player, its controls, the gestures and the
// key forwarding, takes over from the head's buffer and says "boot".
(function (root) {
    'use strict';
    var TP = root.KovexTvPage || (root.KovexTvPage = {});

    var IDS = ['stage', 'screen', 'video', 'frame', 'pill', 'seek', 'seekFill', 'spinner', 'overlay', 'notice',
        'noticeText', 'retry', 'channel', 'play', 'vol', 'mute', 'flyout', 'slider', 'level', 'thumb'];

    function elements(doc) {
        var el = {};
        IDS.forEach(function (id) { el[id] = doc.getElementById(id); });
        return el;
    }

    function hookSlider(el, player) {
        var sliding = false;
        var set = function (e) {
            var r = el.slider.getBoundingClientRect();
            if (r.height > 0) player.slideTo((r.bottom - e.clientY) / r.height);
        };
        el.slider.addEventListener('pointerdown', function (e) {
            sliding = true;
            el.flyout.classList.add('dragging');
            if (typeof el.slider.setPointerCapture === 'function') {
                try {
                    el.slider.setPointerCapture(e.pointerId);
                } catch (err) {
                    // The pointer is already gone; the drag still ends on its release.
                }
            }
            set(e);
        });
        el.slider.addEventListener('pointermove', function (e) {
            if (sliding) set(e);
        });
        var end = function () {
            if (!sliding) return;
            sliding = false;
            el.flyout.classList.remove('dragging');
            player.report();
        };
        el.slider.addEventListener('pointerup', end);
        el.slider.addEventListener('pointercancel', end);
    }

    function hookControls(el, player) {
        el.overlay.addEventListener('click', player.togglePlay);
        el.play.addEventListener('click', player.togglePlay);
        el.retry.addEventListener('click', player.retry);
        el.mute.addEventListener('click', player.toggleMute);
        el.pill.addEventListener('click', player.goLive);
        el.seek.addEventListener('pointerdown', function (e) {
            var r = el.seek.getBoundingClientRect();
            player.seekTo(r.width > 0 ? (e.clientX - r.left) / r.width : 0);
        });
        hookSlider(el, player);
    }

    function startTvPage(win) {
        var doc = win.document;
        var el = elements(doc);
        var post = TP.makePost(win);
        var view = { pageZoom: 1, panMode: false, canvasPan: false };
        var keys = win.KovexKeys;
        var setKeys = keys && typeof keys.hook === 'function' ? keys.hook(doc, post) : null;
        var name = el.channel ? String(el.channel.textContent).trim() : '';
        var player = TP.createPlayer({ win: win, el: el, KT: win.KovexTv, post: post, name: name });

        if (typeof win.ResizeObserver === 'function') new win.ResizeObserver(player.fit).observe(el.screen);
        player.listenToVideo();
        win.setInterval(player.tick, 500);
        hookControls(el, player);
        var setPanMode = TP.hookGestures(doc, view, post);

        function dispatch(m) {
            if (!m || typeof m !== 'object') return;
            switch (m.t) {
            case 'init':
                player.init(m);
                break;
            case 'theme':
                TP.applyTheme(doc, m.theme);
                break;
            case 'panMode':
                setPanMode(m.on);
                break;
            case 'canvasPan':
                view.canvasPan = !!m.on;
                break;
            case 'appKeys':
                if (setKeys) setKeys(m.keys);
                break;
            default:
                break;
            }
        }

        var setLayout = TP.makeSetLayout(doc, el.stage, view);
        TP.takeOver(win, dispatch, setLayout, function () {
            player.render();
            player.fit();
        }, post);
        return { player: player, view: view, dispatch: dispatch };
    }

    TP.PAGE_IDS = IDS;
    TP.startTvPage = startTvPage;
    if (typeof module === 'object' && module.exports) module.exports = TP;
    else startTvPage(root);
})(typeof window !== 'undefined' ? window : globalThis);
