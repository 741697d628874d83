'use strict';
// A small stand-in for the document the TV page touches: elements with classes, styles,
// attributes and listeners, a video element, manual timers and the host channel.

class ClassList {
    constructor() { this.names = new Set(); }
    add(n) { this.names.add(n); }
    remove(n) { this.names.delete(n); }
    contains(n) { return this.names.has(n); }
    toggle(n, force) {
        const on = force === undefined ? !this.names.has(n) : !!force;
        if (on) this.names.add(n); else this.names.delete(n);
        return on;
    }
}

function makeStyle() {
    const style = { props: {} };
    style.setProperty = (name, value) => { style.props[name] = value; };
    return style;
}

class FakeElement {
    constructor(id) {
        this.id = id;
        this.classList = new ClassList();
        this.style = makeStyle();
        this.attributes = {};
        this.listeners = {};
        this.textContent = '';
        this.innerHTML = '';
        this.title = '';
        this.rect = { left: 0, top: 0, bottom: 0, width: 0, height: 0 };
        this.clientWidth = 0;
        this.clientHeight = 0;
    }
    setAttribute(n, v) { this.attributes[n] = String(v); }
    getAttribute(n) { return n in this.attributes ? this.attributes[n] : null; }
    removeAttribute(n) { delete this.attributes[n]; }
    addEventListener(type, fn, opts) { (this.listeners[type] = this.listeners[type] || []).push({ fn, opts }); }
    getBoundingClientRect() { return this.rect; }
    setPointerCapture() {}
    appendChild(child) { (this.children = this.children || []).push(child); }
    fire(type, props) {
        const e = event(props);
        (this.listeners[type] || []).forEach((l) => l.fn(e));
        return e;
    }
}

function event(props) {
    const e = Object.assign({ clientX: 0, clientY: 0, deltaX: 0, deltaY: 0, ctrlKey: false, metaKey: false, altKey: false,
        shiftKey: false, prevented: false, stopped: false }, props);
    e.preventDefault = () => { e.prevented = true; };
    e.stopPropagation = () => { e.stopped = true; };
    return e;
}

class FakeVideo extends FakeElement {
    constructor() {
        super('video');
        this.plays = 0;
        this.pauses = 0;
        this.playResult = () => Promise.resolve();
        this.nativeHls = '';
        this.seekable = { length: 0 };
        this.currentTime = 0;
        this.videoWidth = 0;
        this.videoHeight = 0;
        this.error = null;
    }
    set src(v) { this.attributes.src = v; }
    get src() { return this.attributes.src || ''; }
    play() { this.plays++; return this.playResult(); }
    pause() { this.pauses++; }
    load() {}
    canPlayType(type) { return type === 'application/vnd.apple.mpegurl' ? this.nativeHls : ''; }
}

const IDS = ['stage', 'screen', 'frame', 'pill', 'seek', 'seekFill', 'spinner', 'overlay', 'notice', 'noticeText',
    'retry', 'channel', 'play', 'vol', 'mute', 'flyout', 'slider', 'level', 'thumb'];

function fakeWindow(opts = {}) {
    const posted = [];
    const warnings = [];
    const timers = [];
    const el = {};
    IDS.forEach((id) => { el[id] = new FakeElement(id); });
    el.video = new FakeVideo();
    el.channel.textContent = opts.name === undefined ? 'Zirode RU' : opts.name;
    el.noticeText.textContent = 'The stream is unavailable.';
    const docListeners = {};
    const doc = {
        documentElement: new FakeElement('html'),
        body: new FakeElement('body'),
        head: new FakeElement('head'),
        getElementById: (id) => el[id] || null,
        createElement: (tag) => new FakeElement(tag),
        addEventListener: (type, fn, o) => { (docListeners[type] = docListeners[type] || []).push({ fn, opts: o }); },
    };
    doc.body.classList.add('playing');
    let nextTimer = 1;
    const win = {
        document: doc,
        console: { warn: (...a) => warnings.push(a.join(' ')), error() {} },
        addEventListener() {},
        ipc: { postMessage: (text) => posted.push(JSON.parse(text)) },
        setTimeout: (fn, ms) => { const id = nextTimer++; timers.push({ id, fn, ms }); return id; },
        clearTimeout: (id) => { const i = timers.findIndex((t) => t.id === id); if (i >= 0) timers.splice(i, 1); },
        setInterval: (fn, ms) => { win.ticker = { fn, ms }; return 0; },
        KovexTv: require('../modules/tv_player.js'),
        KovexKeys: require('../../chart_page/modules/zazo_keys.js'),
    };
    // Runs the oldest pending timer and says how long it was set for.
    const runTimer = () => { const t = timers.shift(); t.fn(); return t.ms; };
    const fireDoc = (type, props) => {
        const e = event(props);
        (docListeners[type] || []).forEach((l) => l.fn(e));
        return e;
    };
    return { win, doc, el, posted, warnings, timers, runTimer, fireDoc, docListeners };
}

module.exports = { fakeWindow, event };
