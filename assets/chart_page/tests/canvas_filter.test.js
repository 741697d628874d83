'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const KP = require('../page/head.js');

// A 2D context that counts the clears that reach it.
function fakeCanvas() {
    class Ctx {
        constructor(canvas) { this.canvas = canvas; this.cleared = 0; this.t = { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 }; }
        clearRect() { this.cleared++; }
        fillRect() {}
        save() {}
        restore() {}
        clip() {}
        getTransform() { return this.t; }
    }
    const win = { CanvasRenderingContext2D: Ctx };
    KP.installCanvasFilter(win);
    return new Ctx({ width: 100, height: 50 });
}

test('a clear of a blank canvas is dropped; a full clear makes it blank again', () => {
    const ctx = fakeCanvas();
    ctx.clearRect(0, 0, 100, 50);
    assert.equal(ctx.cleared, 0);
    ctx.fillRect(1, 1, 2, 2);
    ctx.clearRect(0, 0, 10, 10);
    ctx.clearRect(0, 0, 100, 50);
    ctx.clearRect(0, 0, 100, 50);
    assert.equal(ctx.cleared, 2);
});

test('clears under a clip or a rotation keep the canvas dirty', () => {
    const ctx = fakeCanvas();
    ctx.fillRect(0, 0, 1, 1);
    ctx.save();
    ctx.clip();
    ctx.clearRect(0, 0, 100, 50);
    ctx.restore();
    ctx.clearRect(-10, -10, 200, 200);
    assert.equal(ctx.cleared, 2);
    ctx.fillRect(0, 0, 1, 1);
    ctx.t = { a: 0, b: 1, c: -1, d: 0, e: 0, f: 0 };
    ctx.clearRect(-500, -500, 1000, 1000);
    ctx.clearRect(-500, -500, 1000, 1000);
    assert.equal(ctx.cleared, 4);
    ctx.canvas.width = 120;
    ctx.t = { a: 1, b: 0, c: 0, d: 1, e: 0, f: 0 };
    ctx.clearRect(0, 0, 120, 50);
    assert.equal(ctx.cleared, 4);
});
