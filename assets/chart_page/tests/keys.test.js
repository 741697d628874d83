'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const Keys = require('../modules/zazo_keys.js');
const PickerKeys = require('../modules/zazo_picker_keys.js');

const ev = (key, mods = {}) => Object.assign({ key, ctrlKey: false, shiftKey: false, altKey: false, metaKey: false }, mods);

test('match claims only the keys of the set', () => {
    const cases = [
        [['ctrl-l'], ev('l', { ctrlKey: true }), 'ctrl-l'],
        [['ctrl-l'], ev('l', { ctrlKey: true, altKey: true }), null],
        [['ctrl-l'], ev('l'), null],
        [['ctrl-l'], ev('L', { ctrlKey: true, metaKey: true }), null],
        [['f5'], ev('F5'), 'f5'],
        [['f5'], ev('F5', { shiftKey: true }), null],
        [['f5', 'shift-f5'], ev('F5', { shiftKey: true }), 'shift-f5'],
        [['ctrl-+'], ev('+', { ctrlKey: true, shiftKey: true }), 'ctrl-+'],
        [['ctrl-+', 'ctrl-shift-+'], ev('+', { ctrlKey: true, shiftKey: true }), 'ctrl-shift-+'],
        [['ctrl-r'], ev('R', { ctrlKey: true, shiftKey: true }), null],
        [['ctrl-l'], ev('l', { ctrlKey: true, isComposing: true }), null],
        [['ctrl-process'], ev('Process', { ctrlKey: true }), null],
        [['toString'], ev('toString', { ctrlKey: false }), null],
    ];
    for (const [list, event, want] of cases) assert.equal(Keys.match(event, Keys.keySet(list)), want, JSON.stringify(event));
    assert.equal(Keys.match(ev('l', { ctrlKey: true }), null), null);
});

test('keySet keeps non-empty strings only', () => {
    assert.deepEqual(Keys.keySet(['ctrl-l', '', 3, null]), { 'ctrl-l': true });
    assert.deepEqual(Keys.keySet('ctrl-l'), {});
});

function fakeDoc() {
    const listeners = [];
    return {
        listeners,
        head: { appendChild() {} },
        createElement: () => ({}),
        addEventListener: (type, fn, capture) => listeners.push({ type, fn, capture }),
        fire(event) { for (const l of listeners) if (l.type === 'keydown') l.fn(event); },
    };
}

test('the hook claims nothing until the host names its keys, then posts and stops them', () => {
    const doc = fakeDoc();
    const posted = [];
    const setKeys = Keys.hook(doc, (m) => posted.push(m));
    assert.equal(doc.listeners[0].capture, true);
    const make = () => {
        const e = ev('l', { ctrlKey: true });
        e.prevented = e.stopped = false;
        e.preventDefault = () => { e.prevented = true; };
        e.stopPropagation = () => { e.stopped = true; };
        return e;
    };
    const first = make();
    doc.fire(first);
    assert.deepEqual(posted, []);
    setKeys(['ctrl-l']);
    const second = make();
    doc.fire(second);
    assert.deepEqual(posted, [{ t: 'appKey', key: 'ctrl-l' }]);
    assert.ok(second.prevented && second.stopped && !first.prevented);
    setKeys([1, 2]);
    doc.fire(make());
    assert.equal(posted.length, 1);
});

test('picker steps clamp and start at either end', () => {
    const cases = [[0, -1, 1, -1], [3, -1, 1, 0], [3, -1, -1, 2], [3, 2, 1, 2], [3, 1, -1, 0], [3, 7, 1, 0]];
    for (const [count, cur, dir, want] of cases) assert.equal(PickerKeys.step(count, cur, dir), want);
    assert.equal(PickerKeys.action(ev('ArrowDown')), 1);
    assert.equal(PickerKeys.action(ev('ArrowUp')), -1);
    assert.equal(PickerKeys.action(ev('Enter')), 'pick');
    assert.equal(PickerKeys.action(ev('Enter', { ctrlKey: true })), null);
    assert.equal(PickerKeys.action(ev('a')), null);
});
