// Which members of an advanced order list the chart treats as the exits of their entry.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexLists = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    function norm(text) {
        return String(text == null ? '' : text).trim().toUpperCase().replace(/[\s-]+/g, '_');
    }

    // `listParentSide` is sent only on orders that trade their list parent's instrument, so it
    // is read per order: a child on another symbol is never taken for the parent's exit.
    function exitOfParent(o) {
        if (!o) return false;
        var role = norm(o.advancedOrderRole);
        if (role === 'PROFIT_TARGET' || role === 'STOP_LOSS') return true;
        return role === 'CHILD' && o.listParentSide != null && norm(o.listParentSide) !== norm(o.side);
    }

    function drawsOffParent(o, parent) {
        if (!o || !parent || parent === o || (parent.id != null && parent.id === o.id)) return false;
        if (norm(o.symbol) !== norm(parent.symbol) || norm(o.side) === norm(parent.side)) return false;
        return exitOfParent(o);
    }

    return { exitOfParent: exitOfParent, drawsOffParent: drawsOffParent, norm: norm };
});
