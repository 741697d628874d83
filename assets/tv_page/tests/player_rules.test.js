'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const KT = require('../modules/tv_player.js');

test('fitRect centres a contain-fitted picture and treats bad sides as empty', () => {
    const cases = [
        [[1600, 900, 0, 0], { x: 0, y: 0, w: 1600, h: 900 }],
        [[400, 400, 1920, 1080], { x: 0, y: 87.5, w: 400, h: 225 }],
        [[0, 300, 1920, 1080], { x: 0, y: 0, w: 0, h: 0 }],
        [[-10, 300, 1920, 1080], { x: 0, y: 0, w: 0, h: 0 }],
        [[400, undefined, 1920, 1080], { x: 0, y: 0, w: 0, h: 0 }],
        [[1000, 300, 1080, 1080], { x: 350, y: 0, w: 300, h: 300 }],
        [[800, 600, 4, 3], { x: 0, y: 0, w: 800, h: 600 }],
        [[900, 300, 1920, -1], { x: (900 - 300 * (16 / 9)) / 2, y: 0, w: 300 * (16 / 9), h: 300 }],
    ];
    for (const [args, want] of cases) assert.deepEqual(KT.fitRect(...args), want, `fitRect(${args})`);
    assert.equal(KT.DEFAULT_ASPECT, 16 / 9);
});

test('clampVolume gives a whole volume 0..100 and the default for what is no number', () => {
    const cases = [['abc', 10], [undefined, 10], [NaN, 10], [Infinity, 10], [100.4, 100], [250, 100], [-5, 0], [-3, 0],
        [42.5, 43], [42.49, 42], [0.5, 1], ['55', 55], [0, 0], [100, 100]];
    for (const [v, want] of cases) assert.equal(KT.clampVolume(v), want, `clampVolume(${String(v)})`);
});

test('seek position and the live edge', () => {
    const fractions = [[[10, 0, 1], 1], [[-5, 0, 100], 0], [[50, 0, 100], 0.5], [[150, 0, 100], 1], [[5, 4, 4.5], 1],
        [[5, NaN, 100], 1], [[30, 20, 60], 0.25]];
    for (const [args, want] of fractions) assert.equal(KT.seekFraction(...args), want, `seekFraction(${args})`);
    const edges = [[[92, 100], true], [[91.9, 100], false], [[5, 0], true], [[5, -1], true], [[5, NaN], true], [[100, 100], true]];
    for (const [args, want] of edges) assert.equal(KT.atLiveEdge(...args), want, `atLiveEdge(${args})`);
});

test('retryDelayMs doubles from 2 s up to 16 s, then waits 30 s', () => {
    const cases = [[0, 2000], [1, 4000], [2, 8000], [3, 16000], [4, 30000], [12, 30000], [5000, 30000], [-2, 2000],
        [2.9, 8000], ['3', 2000], [NaN, 2000], [undefined, 2000]];
    for (const [attempt, want] of cases) assert.equal(KT.retryDelayMs(attempt), want, `retryDelayMs(${String(attempt)})`);
});
