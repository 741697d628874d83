'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const TP = require('../page/head.js');
require('../page/bridge.js');
require('../page/player.js');
require('../page/gestures.js');
require('../page/main.js');
const { fakeWindow } = require('./fake_dom.js');
const fs = require('node:fs');
const path = require('node:path');

const css = fs.readFileSync(path.join(__dirname, '..', 'index.html.in'), 'utf8');

// Whether the page's own stylesheet shows the LIVE pill for the body's classes: the last rule
// of the pill itself that sets its display and whose body classes hold wins.
function pillShown(f) {
    let display = '';
    for (const [, scope, declarations] of css.matchAll(/(?:^|\n)((?:body[\w.:()-]*\s+)?)#pill\s*\{([^}]*)\}/g)) {
        const set = /(?:^|[;\s])display:\s*([\w-]+)/.exec(declarations);
        if (!set) continue;
        const excluded = [...scope.matchAll(/:not\(\.([\w-]+)\)/g)].map((m) => m[1]);
        const needed = [...scope.replace(/:not\([^)]*\)/g, '').matchAll(/\.([\w-]+)/g)].map((m) => m[1]);
        const classes = f.doc.body.classList;
        if (needed.every((c) => classes.contains(c)) && !excluded.some((c) => classes.contains(c))) display = set[1];
    }
    assert.notEqual(display, '', 'the stylesheet sets the pill\'s display');
    return display !== 'none';
}

const flush = () => new Promise((resolve) => setImmediate(resolve));

// A page whose head ran (log forwarding and push buffer) and whose main script has not yet.
function headOnly(opts) {
    const f = fakeWindow(opts);
    TP.forwardProblems(f.win);
    TP.bufferPushes(f.win);
    return f;
}

function started(opts) {
    const f = headOnly(opts);
    f.page = TP.startTvPage(f.win);
    f.posted.length = 0;
    return f;
}

// hls.js as the page uses it; every player made is kept in `made`.
function fakeHls(supported = true) {
    const made = [];
    class Hls {
        constructor(config) {
            this.config = config;
            this.handlers = [];
            this.destroyed = false;
            this.recovers = 0;
            made.push(this);
        }
        static isSupported() { return supported; }
        on(type, fn) { this.handlers.push({ type, fn }); }
        loadSource(url) { this.source = url; }
        attachMedia(video) { this.media = video; }
        recoverMediaError() { this.recovers++; }
        destroy() { this.destroyed = true; }
        error(data) { this.handlers.filter((h) => h.type === 'hlsError').forEach((h) => h.fn('hlsError', data)); }
    }
    Hls.Events = { ERROR: 'hlsError' };
    Hls.ErrorTypes = { MEDIA_ERROR: 'mediaError', NETWORK_ERROR: 'networkError' };
    return { Hls, made };
}

const URL = 'http://127.0.0.1:9/live.m3u8';

test('pushes sent before the main script replay in order after the last layout, then one boot', () => {
    const f = headOnly();
    f.win.__tvPush({ t: 'init', url: '', volume: 42.5, muted: false, playing: true, theme: { bg: '#18181b' } });
    f.win.setLayout({ scale: 0.5, fullW: 100, fullH: 50, clipLeft: 0, clipTop: 0 });
    f.win.__tvPush({ t: 'panMode', on: true });
    f.win.__tvPush({ t: 'appKeys', keys: ['ctrl-k'] });
    f.win.setLayout({ scale: 1, fullW: 640, fullH: 360, clipLeft: 12, clipTop: 4, pageZoom: 1 });
    const page = TP.startTvPage(f.win);

    assert.deepEqual(f.posted, [{ t: 'boot' }]);
    assert.equal(f.win.__tvQueue, null);
    assert.equal(f.win.__pendingLayout, null);
    assert.equal(f.el.stage.style.width, '640px');
    assert.equal(f.el.stage.style.transform, 'translate(-12px, -4px)');
    assert.equal(f.doc.body.style.transform, undefined, 'only the last layout is applied');
    assert.equal(page.player.state.volume, 43);
    assert.equal(page.player.state.muted, false);
    assert.equal(f.doc.documentElement.style.props['--bg'], '#18181b');
    assert.equal(page.view.panMode, true);
    assert.equal(f.doc.documentElement.style.cursor, 'grab');

    const key = f.fireDoc('keydown', { key: 'k', ctrlKey: true });
    assert.ok(key.prevented);
    assert.deepEqual(f.posted.at(-1), { t: 'appKey', key: 'ctrl-k' });
    f.win.__tvPush({ t: 'canvasPan', on: 1 });
    assert.equal(page.view.canvasPan, true);
    f.win.__tvPush({ t: 'nonsense' });
    f.win.__tvPush(null);
});

test('init: playing absent starts playback, playing false shows the play overlay', async () => {
    for (const [playing, wantPlaying] of [[undefined, true], [false, false], [0, true]]) {
        const f = started();
        f.el.video.nativeHls = 'maybe';
        f.win.__tvPush({ t: 'init', url: URL, volume: 10, muted: true, playing });
        assert.equal(f.doc.body.classList.contains('playing'), wantPlaying, `playing ${playing}`);
        assert.equal(f.el.video.src, URL);
        assert.equal(f.el.video.plays, wantPlaying ? 1 : 0);
        assert.equal(f.el.play.getAttribute('aria-label'), wantPlaying ? 'Pause' : 'Play');
        assert.equal(f.el.mute.getAttribute('aria-label'), 'Unmute');
        assert.equal(f.el.video.muted, true);
        assert.equal(f.el.video.volume, 0.1);
        assert.equal(f.el.level.style.height, '0%');
    }
});

test('no stream address shows the not-set-up notice with the configured name, also after Retry', () => {
    const f = started({ name: 'Zirode RU' });
    f.win.__tvPush({ t: 'init', url: '', volume: 10, muted: true });
    assert.ok(f.doc.body.classList.contains('failed'));
    assert.equal(f.el.noticeText.textContent, 'Zirode RU isn’t set up on this build.');
    f.el.retry.fire('click');
    assert.ok(f.doc.body.classList.contains('failed'));
    assert.equal(f.el.noticeText.textContent, 'Zirode RU isn’t set up on this build.');
    assert.deepEqual(f.posted, [{ t: 'state', playing: true, muted: true, volume: 10 }]);
    assert.equal(f.timers.length, 0);
});

test('the LIVE pill shows only while a stream plays and playback is wanted', () => {
    const f = started();
    f.el.video.nativeHls = 'maybe';
    const steps = [
        ['before the host sends the address', () => {}, false],
        ['no address: the not-set-up notice', () => f.win.__tvPush({ t: 'init', url: '', volume: 10, muted: true }), false],
        ['an address, the stream attaching', () => f.win.__tvPush({ t: 'init', url: URL, volume: 10, muted: true }), false],
        ['the video plays', () => f.el.video.fire('playing'), true],
        ['the video stalls waiting for data', () => f.el.video.fire('waiting'), true],
        ['paused by the user', () => f.el.play.fire('click'), false],
        ['played again', () => f.el.play.fire('click'), true],
        ['the stream is lost', () => f.el.video.fire('error'), false],
        ['the reconnect attaches', () => f.runTimer(), false],
        ['the video plays again', () => f.el.video.fire('playing'), true],
        ['a new address', () => f.win.__tvPush({ t: 'init', url: URL + '?b', volume: 10, muted: true }), false],
    ];
    for (const [what, step, shown] of steps) {
        step();
        assert.equal(pillShown(f), shown, what);
    }
});

test('without HLS support the page says it cannot play the stream and never reconnects', () => {
    for (const withScript of [false, true]) {
        const f = started();
        f.win.__tvPush({ t: 'init', url: URL, volume: 10, muted: true });
        const scripts = f.doc.head.children || [];
        assert.equal(scripts.length, 1);
        assert.equal(scripts[0].src, 'hls/hls.min.js');
        if (withScript) f.win.Hls = fakeHls(false).Hls;
        (withScript ? scripts[0].onload : scripts[0].onerror)();
        assert.ok(f.doc.body.classList.contains('failed'));
        assert.equal(f.el.noticeText.textContent, 'This system can’t play the stream.');
        assert.equal(f.timers.length, 0);
        f.el.retry.fire('click');
        assert.equal(f.doc.head.children.length, 1, 'hls.js is asked for once per page');
        assert.equal(f.el.noticeText.textContent, 'This system can’t play the stream.');
    }
});

test('a superseded attach never attaches once hls.js arrives', () => {
    const f = started();
    const { Hls, made } = fakeHls();
    f.win.__tvPush({ t: 'init', url: URL, volume: 10, muted: true });
    f.win.__tvPush({ t: 'init', url: URL + '?b', volume: 10, muted: true });
    f.win.Hls = Hls;
    f.doc.head.children[0].onload();
    assert.equal(made.length, 1);
    assert.equal(made[0].source, URL + '?b');
    assert.equal(made[0].config.backBufferLength, 30);
    assert.equal(made[0].media, f.el.video);
});

test('a lost stream reconnects after 2, 4, 8, 16 and then 30 s, and a start of playback resets the count', () => {
    const f = started();
    const { Hls, made } = fakeHls();
    f.win.Hls = Hls;
    f.win.__tvPush({ t: 'init', url: URL, volume: 10, muted: true });
    assert.equal(made.length, 1);

    made[0].error({ fatal: false, type: 'networkError', details: 'fragLoadError' });
    made[0].error({ fatal: true, type: 'mediaError', details: 'bufferStalledError' });
    assert.equal(made[0].recovers, 1);
    assert.equal(f.timers.length, 0, 'media errors and non-fatal errors are not losses');

    const delays = [];
    for (let i = 0; i < 6; i++) {
        made.at(-1).error({ fatal: true, type: 'networkError', details: 'manifestLoadError' });
        assert.equal(f.el.noticeText.textContent, 'The stream is unavailable. Reconnecting…');
        assert.ok(f.doc.body.classList.contains('failed'));
        delays.push(f.runTimer());
        assert.ok(made.at(-2).destroyed, 'the old player is gone before the next one attaches');
    }
    assert.deepEqual(delays, [2000, 4000, 8000, 16000, 30000, 30000]);
    assert.equal(f.warnings[0], 'tv: stream lost: hls networkError manifestLoadError');
    // The head's forwarding carries the warning to the host's log.
    assert.deepEqual(f.posted[0], { t: 'log', level: 'warn', msg: 'tv: stream lost: hls networkError manifestLoadError' });

    f.el.video.fire('playing');
    assert.ok(!f.doc.body.classList.contains('failed'));
    made.at(-1).error({ fatal: true, type: 'networkError' });
    assert.equal(f.warnings.at(-1), 'tv: stream lost: hls networkError ');
    assert.equal(f.runTimer(), 2000);

    // A video element error counts as a loss too.
    f.el.video.error = { code: 4, message: '' };
    f.el.video.fire('error');
    assert.equal(f.warnings.at(-1), 'tv: stream lost: media error 4 ');
    f.el.video.error = null;
    f.el.video.fire('error');
    assert.equal(f.warnings.at(-1), 'tv: stream lost: media error ?');
});

test('pausing while a reconnect waits cancels it; playing again attaches at once', () => {
    const f = started();
    const { Hls, made } = fakeHls();
    f.win.Hls = Hls;
    f.win.__tvPush({ t: 'init', url: URL, volume: 10, muted: true });
    made[0].error({ fatal: true, type: 'networkError', details: 'x' });
    assert.equal(f.timers.length, 1);
    f.el.play.fire('click');
    assert.equal(f.timers.length, 0);
    assert.deepEqual(f.posted.at(-1), { t: 'state', playing: false, muted: true, volume: 10 });
    made[0].error({ fatal: true, type: 'networkError', details: 'x' });
    assert.equal(f.timers.length, 0, 'no reconnect while paused');
    f.el.play.fire('click');
    assert.equal(made.length, 2);
    assert.ok(!f.doc.body.classList.contains('failed'));
});

test('refused autoplay falls back to paused and reports it', async () => {
    const f = started();
    f.el.video.nativeHls = 'probably';
    f.el.video.playResult = () => Promise.reject(Object.assign(new Error('no'), { name: 'NotAllowedError' }));
    f.win.__tvPush({ t: 'init', url: URL, volume: 30, muted: false });
    await flush();
    assert.ok(!f.doc.body.classList.contains('playing'));
    assert.deepEqual(f.posted, [{ t: 'state', playing: false, muted: false, volume: 30 }]);

    const g = started();
    g.el.video.nativeHls = 'probably';
    g.el.video.playResult = () => Promise.reject(Object.assign(new Error('gone'), { name: 'AbortError' }));
    g.win.__tvPush({ t: 'init', url: URL, volume: 30, muted: false });
    await flush();
    assert.ok(g.doc.body.classList.contains('playing'));
    assert.deepEqual(g.posted, []);
});

test('a slider drag reports once at its end; mute at volume 0 gives volume 10, unmuted', () => {
    const f = started();
    f.win.__tvPush({ t: 'init', url: '', volume: 50, muted: false });
    f.el.slider.rect = { left: 0, top: 100, bottom: 196, width: 4, height: 96 };
    f.el.slider.fire('pointerdown', { clientY: 148, pointerId: 1 });
    assert.ok(f.el.flyout.classList.contains('dragging'));
    assert.equal(f.page.player.state.volume, 50);
    f.el.slider.fire('pointermove', { clientY: 120 });
    assert.equal(f.page.player.state.volume, 79);
    assert.equal(f.el.level.style.height, '79%');
    f.el.slider.fire('pointermove', { clientY: 400 });
    assert.equal(f.page.player.state.volume, 0);
    assert.equal(f.page.player.state.muted, true);
    assert.deepEqual(f.posted, []);
    f.el.slider.fire('pointerup');
    f.el.slider.fire('pointerup');
    assert.ok(!f.el.flyout.classList.contains('dragging'));
    assert.deepEqual(f.posted, [{ t: 'state', playing: true, muted: true, volume: 0 }]);

    f.el.mute.fire('click');
    assert.deepEqual(f.posted.at(-1), { t: 'state', playing: true, muted: false, volume: 10 });
    assert.equal(f.el.mute.getAttribute('aria-label'), 'Mute');
    f.el.mute.fire('click');
    assert.deepEqual(f.posted.at(-1), { t: 'state', playing: true, muted: true, volume: 10 });
    assert.equal(f.el.level.style.height, '0%');
});

test('wheel input goes to the host: Ctrl zooms at the point undone from the page zoom, the rest pans', () => {
    const f = started();
    f.win.setLayout({ scale: 1, pageZoom: 1.25, fullW: 10, fullH: 10 });
    const cases = [
        [{ ctrlKey: true }, { t: 'zoom', dy: -120, x: 125, y: 50 }, true],
        [{ metaKey: true }, { t: 'zoom', dy: -120, x: 125, y: 50 }, true],
        [{ altKey: true }, { t: 'pan', dx: -3, dy: -120 }, true],
        [{}, { t: 'pan', dx: -3, dy: -120 }, false],
    ];
    for (const [mods, want, stopped] of cases) {
        const e = f.fireDoc('wheel', Object.assign({ clientX: 100, clientY: 40, deltaX: 3, deltaY: 120 }, mods));
        assert.deepEqual(f.posted.at(-1), want);
        assert.ok(e.prevented);
        assert.equal(e.stopped, stopped);
    }
    f.win.__tvPush({ t: 'canvasPan', on: true });
    assert.ok(f.fireDoc('wheel', { deltaY: 1 }).stopped);
    const wheel = f.docListeners.wheel[0].opts;
    assert.deepEqual(wheel, { capture: true, passive: false });
});

test('in pan mode a press posts press then dragstart, and the drag runs to its end', () => {
    const f = started();
    f.fireDoc('pointerdown', { clientX: 5, clientY: 6 });
    assert.deepEqual(f.posted, [{ t: 'press' }]);
    f.fireDoc('pointermove', { clientX: 7, clientY: 8 });
    assert.equal(f.posted.length, 1);

    f.win.__tvPush({ t: 'panMode', on: true });
    f.win.setLayout({ scale: 1, pageZoom: 2, fullW: 10, fullH: 10 });
    const down = f.fireDoc('pointerdown', { clientX: 5, clientY: 6 });
    assert.ok(down.prevented && down.stopped);
    assert.equal(f.doc.documentElement.style.cursor, 'grabbing');
    f.fireDoc('pointermove', { clientX: 7, clientY: 8 });
    f.fireDoc('pointerup', {});
    f.fireDoc('pointerup', {});
    assert.deepEqual(f.posted.slice(1), [
        { t: 'press' }, { t: 'dragstart', x: 10, y: 12 }, { t: 'dragmove', x: 14, y: 16 }, { t: 'dragend' },
    ]);
    assert.equal(f.doc.documentElement.style.cursor, 'grab');
    f.win.__tvPush({ t: 'panMode', on: false });
    assert.equal(f.doc.documentElement.style.cursor, '');
});

test('the LIVE pill and seek bar follow the seekable window', () => {
    const f = started();
    const video = f.el.video;
    f.page.player.tick();
    assert.equal(f.el.seekFill.style.width, '100%');
    assert.equal(f.el.pill.title, 'Live');
    video.seekable = { length: 2, start: (i) => [20, 60][i], end: (i) => [40, 120][i] };
    video.currentTime = 50;
    f.win.ticker.fn();
    assert.equal(f.win.ticker.ms, 500);
    assert.equal(f.el.seekFill.style.width, 30 + '%');
    assert.ok(f.el.pill.classList.contains('behind'));
    assert.equal(f.el.pill.title, 'Behind live — click to go live');
    f.el.pill.fire('click');
    assert.equal(video.currentTime, 118);
    f.page.player.tick();
    assert.ok(!f.el.pill.classList.contains('behind'));
    f.el.seek.rect = { left: 10, top: 0, bottom: 12, width: 200, height: 12 };
    f.el.seek.fire('pointerdown', { clientX: 60 });
    assert.equal(video.currentTime, 45);
    f.el.seek.fire('pointerdown', { clientX: 400 });
    assert.equal(video.currentTime, 120);
});

test('the overlays sit exactly over the fitted picture', () => {
    const f = started();
    f.el.screen.clientWidth = 400;
    f.el.screen.clientHeight = 400;
    f.el.video.videoWidth = 1920;
    f.el.video.videoHeight = 1080;
    f.el.video.fire('resize');
    assert.deepEqual([f.el.frame.style.left, f.el.frame.style.top, f.el.frame.style.width, f.el.frame.style.height],
        ['0px', '87.5px', '400px', '225px']);
});

test('the layout changes the body only when its scale changes', () => {
    const f = started();
    const body = f.doc.body.style;
    f.win.setLayout({ scale: 0.5, pageZoom: 1, clipLeft: 30, clipTop: 5, fullW: 800, fullH: 600 });
    assert.deepEqual([body.transform, body.width, body.height, body.transformOrigin], ['scale(0.5)', '200%', '200%', '0 0']);
    body.transform = 'marker';
    f.win.setLayout({ scale: 0.5, pageZoom: 1, clipLeft: 0, clipTop: 0, fullW: 900, fullH: 600 });
    assert.equal(body.transform, 'marker');
    assert.equal(f.el.stage.style.transform, 'translate(0px, 0px)');
    f.win.setLayout({ scale: 0, fullW: 900, fullH: 600 });
    assert.deepEqual([body.transform, body.width, body.height], ['', '', '']);
    f.win.setLayout(null);
});

test('the theme sets the custom properties it carries and nothing else', () => {
    const f = started();
    const props = f.doc.documentElement.style.props;
    f.win.__tvPush({ t: 'theme', theme: { bg: '#000000', text: '#fafafa', hover: 'rgba(250, 250, 250, 0.08)', brand: '', other: 'x' } });
    assert.deepEqual(props, { '--bg': '#000000', '--text': '#fafafa', '--hover': 'rgba(250, 250, 250, 0.08)' });
    f.win.__tvPush({ t: 'theme' });
    assert.equal(Object.keys(props).length, 3);
});

test('page problems reach the host as log messages, and forwarding survives a missing channel', () => {
    const f = fakeWindow();
    const listeners = {};
    f.win.addEventListener = (type, fn) => { listeners[type] = fn; };
    TP.forwardProblems(f.win);
    f.win.console.error('bad', { code: 3 });
    f.win.console.warn(new Error('odd'));
    listeners.error({ message: 'x is not defined', filename: 'kovex://tv/index.html', lineno: 7 });
    listeners.unhandledrejection({ reason: 'nope' });
    assert.deepEqual(f.posted[0], { t: 'log', level: 'error', msg: 'bad {"code":3}' });
    assert.equal(f.posted[1].level, 'warn');
    assert.ok(f.posted[1].msg.includes('odd'));
    assert.deepEqual(f.posted.slice(2), [
        { t: 'log', level: 'error', msg: 'x is not defined at kovex://tv/index.html:7' },
        { t: 'log', level: 'error', msg: 'unhandled rejection: nope' },
    ]);
    assert.equal(f.warnings.length, 1, 'the console still gets the message');
    f.win.ipc = { postMessage() { throw new Error('closed'); } };
    f.win.console.error('still fine');
    f.win.ipc = undefined;
    f.win.console.warn('no channel');
});
