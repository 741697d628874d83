'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const KP = require('../page/bridge.js');

test('answers settle their own request once; unknown ids change nothing', async () => {
    const posted = [];
    const bridge = KP.createBridge({ post: (m) => posted.push(m) });
    const a = bridge.get('/v1/chart/symbols?symbol=AAPL');
    const b = bridge.advanced('OCO', [], true);
    assert.deepEqual(posted[0], { t: 'http', id: 1, method: 'GET', path: '/v1/chart/symbols?symbol=AAPL', body: null });
    assert.deepEqual(posted[1], { t: 'advanced', id: 2, kind: 'OCO', legs: [], dryRun: true });
    bridge.settle({ id: 9, ok: true, body: 1 });
    bridge.settle({ id: 1, ok: true, body: { name: 'x' } });
    bridge.settle({ id: 1, ok: false, body: 'late' });
    assert.deepEqual(await a, { name: 'x' });
    bridge.settle({ id: 2, ok: false, body: { error: { message: 'Rejected', details: { reason: 'price' } }, live: false, placed: true } });
    await assert.rejects(b, (e) => e.message === 'Rejected: price' && e.live === false && e.placed === true);
});

test('error texts from failed bodies', () => {
    const cases = [
        ['plain', 'plain'], ['', 'request failed'], [null, 'request failed'], [{ error: 'bad' }, 'bad'],
        [{ error: { type: 'T' } }, 'T'], [{ text: 'tx', message: 'm' }, 'tx'], [{ message: 'm' }, 'm'], [{ a: 1 }, '{"a":1}'],
    ];
    for (const [body, want] of cases) assert.equal(KP.errorText(body), want);
    assert.equal(KP.qs({ a: 'x y', b: null, c: undefined, d: 0 }), 'a=x%20y&d=0');
    assert.equal(KP.qs({ 'q&': 'A&b=1#c d', n: 2 }), 'q%26=A%26b%3D1%23c%20d&n=2');
});

test('a request the host never answers fails after 30 s with a sentence; an order says it may have gone in', async () => {
    const timers = [];
    const bridge = KP.createBridge({ post() {}, setTimeout: (f, ms) => { timers.push({ f, ms }); return timers.length; }, clearTimeout() {} });
    const requests = [
        [bridge.get('/v1/chart/symbols?symbol=AAPL'), KP.TIMEOUT_TEXT, undefined],
        [bridge.advanced('OCO', [], true), KP.TIMEOUT_TEXT, undefined],
        [bridge.advanced('OCO', [], false), KP.NO_ANSWER_TEXT, true],
        [bridge.http('POST', '/v1/orders', { qty: '1' }), KP.NO_ANSWER_TEXT, true],
        [bridge.http('POST', '/v1/orders/cancel', { origClOrdId: 'C1' }), KP.NO_ANSWER_TEXT, true],
    ];
    assert.deepEqual(timers.map((t) => t.ms), [30000, 30000, 30000, 30000, 30000]);
    for (const t of timers) t.f();
    for (const [p, text, mayHave] of requests) {
        await assert.rejects(p, (e) => e.message === text && e.mayHaveReachedBroker === mayHave && e.live === undefined);
    }
    assert.equal(bridge.pendingCount(), 0);
});

test('an answer that says the order may have reached the broker gives the no-answer sentence', async () => {
    const bridge = KP.createBridge({ post() {} });
    const plain = bridge.http('POST', '/v1/orders', { qty: '1' });
    const linked = bridge.advanced('BRACKET', [], false);
    const refused = bridge.http('POST', '/v1/orders', { qty: '1000000' });
    bridge.settle({ id: 1, ok: false, body: { success: false, text: 'HTTP request failed', live: true, mayHaveReachedBroker: true } });
    bridge.settle({ id: 2, ok: false, body: { success: false, text: 'HTTP request failed', live: true, placed: false, mayHaveReachedBroker: true } });
    bridge.settle({ id: 3, ok: false, body: { success: false, text: 'Must be 999,999 or less', live: false } });
    for (const p of [plain, linked]) {
        await assert.rejects(p, (e) => e.message === 'No answer from the server. Check Orders before sending again.'
            && e.mayHaveReachedBroker === true && e.live === true && e.placed === undefined);
    }
    await assert.rejects(refused, (e) => e.message === 'Must be 999,999 or less' && e.mayHaveReachedBroker === undefined && e.live === false);
});
