// The TV page's player: what the user wants (playing, mute, volume), the stream's attach and
// reconnects, and the controls' rendering. `env` holds the window, the document's elements by
// id, the pure rules (KovexTv), `post` and the channel's display name.
(function (root) {
    'use strict';
    var TP = root.KovexTvPage || (root.KovexTvPage = {});

    var HLS_TYPE = 'application/vnd.apple.mpegurl';
    var HLS_SCRIPT = 'hls/hls.min.js';
    var CANT_PLAY = 'This system can’t play the stream.';
    var RECONNECTING = 'The stream is unavailable. Reconnecting…';
    var NOT_SET_UP = ' isn’t set up on this build.';

    var ICONS = {
        play: '<svg viewBox="0 0 24 24" width="18" height="18"><path fill="currentColor" d="M8 5.5v13l11-6.5z"/></svg>',
        pause: '<svg viewBox="0 0 24 24" width="18" height="18"><path fill="currentColor" d="M7 5h3.5v14H7zm6.5 0H17v14h-3.5z"/></svg>',
        speaker: '<svg viewBox="0 0 24 24" width="18" height="18"><path fill="currentColor" d="M4 9h4l5-4v14l-5-4H4z"/><path fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" d="M16 9a4 4 0 0 1 0 6M18.5 6.5a7.5 7.5 0 0 1 0 11"/></svg>',
        muted: '<svg viewBox="0 0 24 24" width="18" height="18"><path fill="currentColor" d="M4 9h4l5-4v14l-5-4H4z"/><path fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" d="M16.5 9.5l5 5m0-5l-5 5"/></svg>',
    };

    function setButton(button, icon, label) {
        button.innerHTML = ICONS[icon];
        button.setAttribute('aria-label', label);
        button.title = label;
    }

    function createPlayer(env) {
        var win = env.win;
        var el = env.el;
        var KT = env.KT;
        var post = env.post;
        var doc = win.document;
        var body = doc.body;
        var video = el.video;
        var setT = function (f, ms) { return win.setTimeout(f, ms); };
        var clearT = function (t) { win.clearTimeout(t); };

        var s = {
            url: '',
            playing: true,
            muted: true,
            volume: 10,
            hls: null,
            failures: 0,
            retryTimer: 0,
        };
        var attachGen = 0;
        var hlsLoad = null; // null: not asked; an array of waiters while loading; true once done

        function report() {
            post({ t: 'state', playing: s.playing, muted: s.muted, volume: s.volume });
        }

        function render() {
            body.classList.toggle('playing', s.playing);
            if (s.playing) setButton(el.play, 'pause', 'Pause');
            else setButton(el.play, 'play', 'Play');
            var silent = s.muted || s.volume === 0;
            if (silent) setButton(el.mute, 'muted', 'Unmute');
            else setButton(el.mute, 'speaker', 'Mute');
            var shown = silent ? 0 : s.volume;
            el.level.style.height = shown + '%';
            el.thumb.style.bottom = shown + '%';
            video.muted = silent;
            video.volume = s.volume / 100;
        }

        function fit() {
            var r = KT.fitRect(el.screen.clientWidth, el.screen.clientHeight, video.videoWidth, video.videoHeight);
            var style = el.frame.style;
            style.left = r.x + 'px';
            style.top = r.y + 'px';
            style.width = r.w + 'px';
            style.height = r.h + 'px';
        }

        function cancelRetry() {
            if (s.retryTimer) clearT(s.retryTimer);
            s.retryTimer = 0;
        }

        function fail(text) {
            el.noticeText.textContent = text;
            body.classList.add('failed');
            body.classList.remove('streaming');
        }

        function start() {
            var p;
            try {
                p = video.play();
            } catch (e) {
                return;
            }
            if (p && typeof p.then === 'function') {
                p.then(null, function (err) {
                    // The web view refused to autoplay: fall back to paused and say so.
                    if (err && err.name === 'NotAllowedError') {
                        s.playing = false;
                        render();
                        report();
                    }
                });
            }
        }

        function streamLost(reason) {
            win.console.warn('tv: stream lost: ' + reason);
            fail(RECONNECTING);
            cancelRetry();
            if (!s.playing) return;
            s.retryTimer = setT(function () {
                s.retryTimer = 0;
                s.failures += 1;
                attach();
            }, KT.retryDelayMs(s.failures));
        }

        function detach() {
            cancelRetry();
            body.classList.remove('streaming');
            if (s.hls) {
                try {
                    s.hls.destroy();
                } catch (e) {
                    // A player that fails to go away is dropped all the same.
                }
                s.hls = null;
            }
            try {
                video.removeAttribute('src');
                video.load();
            } catch (e) {
                // Nothing was attached.
            }
        }

        // Adds hls.js to the page once; `done` runs when it loaded or failed to.
        function loadHls(done) {
            if (win.Hls || hlsLoad === true) {
                done();
                return;
            }
            if (hlsLoad) {
                hlsLoad.push(done);
                return;
            }
            hlsLoad = [done];
            var finish = function () {
                var waiters = hlsLoad;
                hlsLoad = true;
                waiters.forEach(function (f) { f(); });
            };
            var script = doc.createElement('script');
            script.onload = finish;
            script.onerror = finish;
            script.src = HLS_SCRIPT;
            doc.head.appendChild(script);
        }

        function attachHls() {
            var Hls = win.Hls;
            if (!Hls || typeof Hls.isSupported !== 'function' || !Hls.isSupported()) {
                fail(CANT_PLAY);
                return;
            }
            var player = new Hls({ backBufferLength: 30 });
            s.hls = player;
            player.on(Hls.Events.ERROR, function (event, data) {
                // Non-fatal errors recover by themselves; a detached player no longer counts.
                if (!data || !data.fatal || s.hls !== player) return;
                if (data.type === Hls.ErrorTypes.MEDIA_ERROR) player.recoverMediaError();
                else streamLost('hls ' + data.type + ' ' + (data.details || ''));
            });
            player.loadSource(s.url);
            player.attachMedia(video);
            if (s.playing) start();
        }

        function attach() {
            detach();
            var gen = ++attachGen;
            body.classList.remove('failed');
            if (!s.url) {
                fail(env.name + NOT_SET_UP);
                return;
            }
            if (typeof video.canPlayType === 'function' && video.canPlayType(HLS_TYPE)) {
                video.src = s.url;
                if (s.playing) start();
                return;
            }
            loadHls(function () {
                if (gen === attachGen) attachHls();
            });
        }

        function seekable() {
            var ranges = video.seekable;
            if (!ranges || !(ranges.length > 0)) return null;
            return { start: ranges.start(0), end: ranges.end(ranges.length - 1) };
        }

        function goLive() {
            var r = seekable();
            if (r) video.currentTime = Math.max(r.start, r.end - 2);
        }

        function tick() {
            var r = seekable();
            var t = video.currentTime;
            var fraction = r ? KT.seekFraction(t, r.start, r.end) : 1;
            el.seekFill.style.width = fraction * 100 + '%';
            var behind = !!r && !KT.atLiveEdge(t, r.end);
            el.pill.classList.toggle('behind', behind);
            el.pill.title = behind ? 'Behind live — click to go live' : 'Live';
        }

        function seekTo(f) {
            var r = seekable();
            if (!r) return;
            var k = f > 0 ? (f < 1 ? f : 1) : 0;
            video.currentTime = r.start + k * (r.end - r.start);
        }

        function init(m) {
            TP.applyTheme(doc, m.theme);
            s.volume = KT.clampVolume(m.volume);
            s.muted = !!m.muted;
            s.playing = m.playing !== false;
            s.url = typeof m.url === 'string' ? m.url : '';
            render();
            attach();
        }

        function togglePlay() {
            s.playing = !s.playing;
            if (s.playing) {
                if (body.classList.contains('failed')) {
                    s.failures = 0;
                    attach();
                } else {
                    goLive();
                    start();
                }
            } else {
                // Paused by the user: no reconnects until playback is wanted again.
                cancelRetry();
                video.pause();
            }
            render();
            report();
        }

        function retry() {
            s.failures = 0;
            s.playing = true;
            attach();
            render();
            report();
        }

        function toggleMute() {
            if (s.volume === 0) {
                s.volume = 10;
                s.muted = false;
            } else {
                s.muted = !s.muted;
            }
            render();
            report();
        }

        // The slider's value while dragging; the state is reported once, when the drag ends.
        function slideTo(fromBottom) {
            s.volume = KT.clampVolume(fromBottom * 100);
            s.muted = s.volume === 0;
            render();
        }

        function listenToVideo() {
            var on = function (type, f) { video.addEventListener(type, f); };
            on('loadedmetadata', fit);
            on('resize', fit);
            on('error', function () {
                var e = video.error;
                streamLost(e ? 'media error ' + e.code + ' ' + (e.message || '') : 'media error ?');
            });
            on('playing', function () {
                s.failures = 0;
                body.classList.remove('failed');
                body.classList.remove('waiting');
                body.classList.add('streaming');
            });
            on('waiting', function () { body.classList.add('waiting'); });
            on('canplay', function () { body.classList.remove('waiting'); });
        }

        return {
            state: s,
            render: render,
            fit: fit,
            tick: tick,
            init: init,
            attach: attach,
            goLive: goLive,
            seekTo: seekTo,
            togglePlay: togglePlay,
            retry: retry,
            toggleMute: toggleMute,
            slideTo: slideTo,
            report: report,
            listenToVideo: listenToVideo,
        };
    }

    TP.createPlayer = createPlayer;
    if (typeof module === 'object' && module.exports) module.exports = TP;
})(typeof window !== 'undefined' ? window : globalThis);
