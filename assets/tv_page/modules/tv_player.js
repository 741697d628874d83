// The live-TV player's rules that need no document: fitting the picture, the volume, the seek
// position, the live-edge test and the reconnect delay.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexTv = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    // Broadcast HD, used until the stream reports its own frame size.
    var DEFAULT_ASPECT = 16 / 9;
    // How far behind the end of the seekable window still counts as live, in seconds.
    var LIVE_SLACK = 8;
    var DEFAULT_VOLUME = 10;

    function side(v) {
        var n = Number(v);
        return n > 0 && isFinite(n) ? n : 0;
    }

    // The rectangle a contain-fitted picture occupies in the box, centred.
    function fitRect(boxW, boxH, mediaW, mediaH) {
        var bw = side(boxW);
        var bh = side(boxH);
        if (bw === 0 || bh === 0) return { x: 0, y: 0, w: 0, h: 0 };
        var mw = side(mediaW);
        var mh = side(mediaH);
        var aspect = mw > 0 && mh > 0 ? mw / mh : DEFAULT_ASPECT;
        var w = bw;
        var h = w / aspect;
        if (h > bh) {
            h = bh;
            w = h * aspect;
        }
        return { x: (bw - w) / 2, y: (bh - h) / 2, w: w, h: h };
    }

    // A whole volume 0..100; anything that is not a finite number gives the default.
    function clampVolume(v) {
        var n = Number(v);
        if (!isFinite(n)) return DEFAULT_VOLUME;
        return Math.min(100, Math.max(0, Math.floor(n + 0.5)));
    }

    // The playback position within the seekable window, 0..1; a window of a second or less is live.
    function seekFraction(current, start, end) {
        var span = end - start;
        if (!(span > 1)) return 1;
        var f = (current - start) / span;
        if (!(f > 0)) return 0;
        return f < 1 ? f : 1;
    }

    function atLiveEdge(current, end) {
        if (!(typeof end === 'number' && end > 0)) return true;
        return end - current <= LIVE_SLACK;
    }

    // 2 s, 4 s, 8 s, 16 s, then 30 s for every later attempt.
    function retryDelayMs(attempt) {
        var n = typeof attempt === 'number' && isFinite(attempt) ? Math.trunc(attempt) : 0;
        if (n < 0) n = 0;
        return Math.min(30000, 2000 * Math.pow(2, n));
    }

    return {
        DEFAULT_ASPECT: DEFAULT_ASPECT,
        fitRect: fitRect,
        clampVolume: clampVolume,
        seekFraction: seekFraction,
        atLiveEdge: atLiveEdge,
        retryDelayMs: retryDelayMs,
    };
});
