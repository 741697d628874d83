// Application shortcuts typed inside the page: the keys the host binds are claimed here and
// posted back as "appKey" messages, so the program runs them as its own actions.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexKeys = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var FUNCTION_KEY = /^f[0-9]{1,2}$/;
    var PLAIN_KEY = /^[a-z0-9]$/;

    function own(set, key) {
        return Object.prototype.hasOwnProperty.call(set, key);
    }

    // The key text of an event the set claims, or null. Ctrl+Alt never matches: AltGr arrives
    // as Ctrl+Alt and types characters on many layouts.
    function match(event, set) {
        if (!set || !event || event.altKey || event.metaKey || event.isComposing) return null;
        var key = String(event.key == null ? '' : event.key).toLowerCase();
        if (!key || key === 'process') return null;
        var fn = FUNCTION_KEY.test(key);
        if (!event.ctrlKey && !fn) return null;
        var head = event.ctrlKey ? 'ctrl-' : '';
        var candidates = [head + (event.shiftKey ? 'shift-' : '') + key];
        // A shifted symbol key reports the shifted character ("+" for Shift+=).
        if (event.shiftKey && !PLAIN_KEY.test(key) && !fn) candidates.push(head + key);
        for (var i = 0; i < candidates.length; i++) {
            if (own(set, candidates[i])) return candidates[i];
        }
        return null;
    }

    function keySet(list) {
        var set = {};
        if (!Array.isArray(list)) return set;
        list.forEach(function (key) {
            if (typeof key === 'string' && key !== '') set[key] = true;
        });
        return set;
    }

    function hook(doc, post) {
        var claimed = null;
        doc.addEventListener('keydown', function (event) {
            var key = match(event, claimed);
            if (key === null) return;
            event.preventDefault();
            event.stopPropagation();
            post({ t: 'appKey', key: key });
        }, true);
        return function setKeys(list) {
            var set = keySet(list);
            claimed = Object.keys(set).length ? set : null;
        };
    }

    return { match: match, keySet: keySet, hook: hook };
});
