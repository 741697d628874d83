'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { flush } = require('./helpers.js');
const KP = require('../page/bridge.js');
require('../page/broker.js');


// A broker on a real bridge whose posts are kept; the test answers them as the host would.
function setup(answer) {
    const posted = [];
    let bridge;
    const post = (m) => {
        posted.push(m);
        const reply = answer ? answer(m) : { ok: true, body: { success: true } };
        if (reply) Promise.resolve().then(() => bridge.settle(Object.assign({ t: 'http', id: m.id }, reply)));
    };
    bridge = KP.createBridge({ post });
    const warned = [];
    const broker = KP.createBroker({ bridge, accountId: 'A1', warn: (w) => warned.push(w) });
    return { broker, posted, warned, bridge };
}

const order = (o) => Object.assign({ status: 'NEW', tif: 'DAY', filledQty: 0, createdAt: '2026-01-05T15:00:00Z' }, o);

test('place requests round quantities and prices for the wire', async () => {
    const { broker, posted } = setup();
    await assert.rejects(broker.placeOrder({ symbol: 'kovex:AAPL', side: 'buy', type: 'market', qty: 0.00004 }), { message: 'Quantity must be more than 0' });
    await broker.placeOrder({ symbol: 'kovex:AAPL', side: 'buy', type: 'market', qty: 2.50000 });
    await broker.placeOrder({ symbol: 'kovex:AAPL', side: 'buy', type: 'limit', qty: 1, limitPrice: 0.5, tif: 'gtc' });
    await broker.placeOrder({ symbol: 'kovex:AAPL', side: 'sell', type: 'stop', qty: 1, stopPrice: 12.3456, tif: 'weird' });
    assert.deepEqual(posted.map((m) => [m.path, m.body]), [
        ['/v1/orders', { accountId: 'A1', symbol: 'AAPL', side: 'BUY', type: 'MARKET', qty: '2.5', timeInForce: 'DAY' }],
        ['/v1/orders', { accountId: 'A1', symbol: 'AAPL', side: 'BUY', type: 'LIMIT', qty: '1', timeInForce: 'GTC', price: '0.5000' }],
        ['/v1/orders', { accountId: 'A1', symbol: 'AAPL', side: 'SELL', type: 'STOP', qty: '1', timeInForce: 'DAY', stopPrice: '12.35' }],
    ]);
});

test('refusals come in order with their texts', async () => {
    const { broker } = setup();
    const cases = [
        [{ symbol: 'kovex:', type: 'market', qty: 1 }, 'No symbol'],
        [{ symbol: 'AAPL260116C00150000', type: 'market', qty: 1 }, 'Option orders are placed from the option chain, not the chart.'],
        [{ symbol: 'AAPL', type: 'limit', qty: 1, parentId: 'x' }, KP.ORDER_EXITS],
        [{ symbol: 'AAPL', type: 'trailing', qty: 1 }, 'Unsupported order type: trailing'],
        [{ symbol: 'AAPL', type: 'limit', qty: 1 }, 'A limit order needs a price'],
        [{ symbol: 'AAPL', type: 'stop', qty: 1, stopPrice: -1 }, 'A stop order needs a trigger price'],
        [{ symbol: 'AAPL', side: 'sell', type: 'market', qty: 1, reduceOnly: true }, 'No open position in AAPL to exit'],
    ];
    for (const [req, text] of cases) await assert.rejects(broker.placeOrder(req), { message: text });
    broker.setAccount(null);
    await assert.rejects(broker.placeOrder({ symbol: 'AAPL', type: 'market', qty: 1 }), { message: 'No active account' });
});

test('a reduce-only sell is cut to the long position, and refused against a short', async () => {
    const { broker, posted } = setup();
    broker.onPush('positions', { positions: [{ symbol: 'AAPL', qty: 6, avgPrice: 10 }] });
    await broker.placeOrder({ symbol: 'kovex:AAPL', side: 'sell', type: 'market', qty: 10, reduceOnly: true });
    assert.equal(posted[0].body.qty, '6');
    broker.onPush('positions', { positions: [{ symbol: 'AAPL', qty: -6, avgPrice: 10 }] });
    await assert.rejects(broker.placeOrder({ symbol: 'AAPL', side: 'sell', type: 'market', qty: 10, reduceOnly: true }), { message: 'No open position in AAPL to exit' });
});

// `linked`: the host's answer to the pair itself (not its dry run); by default it went in.
function pairing(onCancel, linked) {
    const s = setup((m) => {
        if (m.t === 'advanced') return linked && !m.dryRun ? linked : { ok: true, body: { success: true } };
        if (m.path === '/v1/orders/cancel') { onCancel(s); return { ok: true, body: { success: true } }; }
        return { ok: true, body: { success: true } };
    });
    s.broker.onPush('positions', { positions: [{ symbol: 'AAPL', qty: 10, avgPrice: 100 }] });
    s.tp = order({ id: 'tp1', clOrdId: 'c-tp1', symbol: 'AAPL', side: 'SELL', type: 'LIMIT', qty: 10, limitPrice: 110 });
    s.broker.onPush('orders', { orders: [s.tp] });
    return s;
}
const stopLoss = { symbol: 'kovex:AAPL', side: 'sell', type: 'stop', qty: 10, stopPrice: 95, reduceOnly: true, role: 'stop-loss' };

test('a stop added beside one lone take profit becomes an OCO of both', async () => {
    const s = pairing((s) => setTimeout(() => s.broker.onPush('orders', { orders: [Object.assign({}, s.tp, { status: 'CANCELED' })] }), 1));
    assert.deepEqual(s.broker.state().orders[0].role, 'take-profit');
    await s.broker.placeOrder(stopLoss);
    const steps = s.posted.map((m) => (m.t === 'advanced' ? m.kind + (m.dryRun ? ' dry run' : '') : m.path));
    assert.deepEqual(steps, ['OCO dry run', '/v1/orders/cancel', 'OCO']);
    assert.deepEqual(s.posted[2].legs, [
        { symbol: 'AAPL', side: 'SELL', type: 'STOP', qty: 10, tif: 'DAY', stopPrice: 95 },
        { symbol: 'AAPL', side: 'SELL', type: 'LIMIT', qty: 10, tif: 'DAY', price: 110 },
    ]);
    assert.equal(s.posted[1].body.origClOrdId, 'c-tp1');
});

test('an order whose answer was lost tells the trader to check Orders before sending again', async () => {
    const lost = { ok: false, body: { success: false, text: 'HTTP request failed', live: true, placed: false, mayHaveReachedBroker: true } };
    const plain = setup(() => lost);
    await assert.rejects(plain.broker.placeOrder({ symbol: 'kovex:AAPL', side: 'buy', type: 'market', qty: 1 }),
        { message: 'No answer from the server. Check Orders before sending again.' });
    const bracket = setup(() => lost);
    await assert.rejects(bracket.broker.placeOrder({ symbol: 'AAPL', side: 'buy', type: 'limit', qty: 1, limitPrice: 100, takeProfit: 110, stopLoss: 90 }),
        { message: 'No answer from the server. Check Orders before sending again.' });
    assert.deepEqual(bracket.warned, []);
    const s = pairing((s) => setTimeout(() => s.broker.onPush('orders', { orders: [Object.assign({}, s.tp, { status: 'CANCELED' })] }), 1), lost);
    await assert.rejects(s.broker.placeOrder(stopLoss), {
        message: 'No answer from the server. Check Orders before sending again. Your take profit was cancelled and part of the new pair may be working. Check your orders.',
    });
    assert.equal(s.posted.filter((m) => m.path === '/v1/orders').length, 0, 'the lone exit is not placed again');
});

test('a take profit that fills first leaves nothing new placed', async () => {
    const s = pairing((s) => setTimeout(() => s.broker.onPush('orders', { orders: [Object.assign({}, s.tp, { status: 'FILLED', filledQty: 10 })] }), 1));
    await assert.rejects(s.broker.placeOrder(stopLoss), { message: 'Your take profit filled before it could be paired, so the new exit wasn’t placed.' });
    assert.equal(s.posted.filter((m) => m.t === 'advanced' && !m.dryRun).length, 0);
});

test('a second multi-step action on a busy symbol is refused', async () => {
    const s = pairing(() => {});
    const first = s.broker.placeOrder(stopLoss);
    await flush();
    await assert.rejects(s.broker.placeOrder(stopLoss), { message: 'Wait for the exits being paired to finish.' });
    s.broker.onPush('orders', { orders: [Object.assign({}, s.tp, { status: 'CANCELED' })] });
    await first;
});

test('the kill switch cancels working orders and only orphaned held exits', async () => {
    const s = setup();
    const entry = order({ id: 'e1', listId: 'L', advancedOrderRole: 'ENTRY', symbol: 'AAPL', side: 'BUY', type: 'LIMIT', qty: 5, limitPrice: 100 });
    const held = order({ id: 'x1', listId: 'L', advancedOrderRole: 'PROFIT_TARGET', status: 'HELD', symbol: 'AAPL', side: 'SELL', type: 'LIMIT', qty: 5, limitPrice: 120 });
    s.broker.onPush('orders', { orders: [entry, held] });
    assert.equal(s.broker.state().orders[1].parentId, 'e1');
    assert.deepEqual(await s.broker.setKillSwitch(true), { canceled: 1, stillOpen: 0 });
    assert.deepEqual(s.posted.map((m) => m.body.origClOrdId), ['e1']);
    assert.deepEqual(await s.broker.setKillSwitch(false), { canceled: 0, stillOpen: 0 });
});

test('closing half of 3 shares shrinks larger exits first', async () => {
    const s = setup();
    s.broker.onPush('positions', { positions: [{ symbol: 'AAPL', qty: 3, avgPrice: 100 }] });
    s.broker.onPush('orders', { orders: [order({ id: 's1', symbol: 'AAPL', side: 'SELL', type: 'STOP', qty: 3, stopPrice: 90 })] });
    await s.broker.closePosition('kovex:AAPL', 1.5);
    assert.deepEqual(s.posted.map((m) => [m.path, m.body.qty, m.body.type]), [['/v1/orders/replace', '1.5', 'STOP'], ['/v1/orders', '1.5', 'MARKET']]);
});

test('modify refusals', async () => {
    const s = setup();
    s.broker.onPush('orders', { orders: [order({ id: 'm1', symbol: 'AAPL', side: 'BUY', type: 'MARKET', qty: 1 })] });
    await assert.rejects(s.broker.modifyOrder('m1', {}), { message: 'A market order has no price to move' });
    await assert.rejects(s.broker.modifyOrder('zz', {}), { message: 'Order zz not found' });
});

test('a kit without the trading controller or the order panel is warned about once and left as it is', () => {
    const logged = [];
    const Kit = {};
    assert.deepEqual(KP.installKitPatches(Kit, (t) => logged.push(t)), []);
    KP.installKitPatches(Kit, (t) => logged.push(t));
    assert.deepEqual(logged, [
        'trading: TradingController not exported; exits on orders left on',
        'trading: order panel not exported; it follows chart switches only',
    ]);
    function TradingController() {}
    function OrderTicket() {}
    const full = { TradingController, OrderTicket };
    assert.deepEqual(KP.installKitPatches(full, (t) => logged.push(t)), ['TradingController', 'OrderTicket']);
    assert.equal(TradingController.prototype.__kovexOrderExits, true);
    assert.equal(OrderTicket.prototype.__kovexFollow, true);
    assert.equal(logged.length, 2);
});
