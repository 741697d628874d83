// The page's side of the host bridge: posting messages, and the request/response bridge
// answered by the host's "http" pushes. A request the host never answers fails after 30 s, so a
// lost answer cannot leave a multi-step action waiting (and its symbol busy) for ever. An order
// that may have reached the broker without an answer (the host says so, or the 30 s pass) fails
// with the program's no-answer sentence and `mayHaveReachedBroker` set.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});

    var REQUEST_TIMEOUT_MS = 30000;
    var TIMEOUT_TEXT = 'The program did not answer within 30 seconds, so the request was given up.';
    var NO_ANSWER_TEXT = 'No answer from the server. Check Orders before sending again.';

    function makePost(win) {
        return function post(message) {
            var ipc = win.ipc;
            if (!ipc || typeof ipc.postMessage !== 'function') return;
            ipc.postMessage(JSON.stringify(message));
        };
    }

    function errorText(body) {
        if (typeof body === 'string') return body || 'request failed';
        if (body === null || body === undefined || body === '') return 'request failed';
        if (typeof body.error === 'string') return body.error;
        if (body.error && typeof body.error === 'object') {
            var text = String(body.error.message || body.error.type || '');
            var reason = body.error.details && body.error.details.reason;
            return reason ? text + ': ' + reason : text;
        }
        if (typeof body.text === 'string' && body.text) return body.text;
        if (typeof body.message === 'string' && body.message) return body.message;
        var json;
        try {
            json = JSON.stringify(body);
        } catch (e) {
            json = String(body);
        }
        return String(json).slice(0, 200);
    }

    function noAnswer() {
        var err = new Error(NO_ANSWER_TEXT);
        err.mayHaveReachedBroker = true;
        return err;
    }

    function failure(body) {
        var object = body !== null && typeof body === 'object';
        var err = object && body.mayHaveReachedBroker === true ? noAnswer() : new Error(errorText(body));
        if (object) {
            if (typeof body.live === 'boolean') err.live = body.live;
            if (body.placed === true) err.placed = true;
        }
        return err;
    }

    function qs(obj) {
        return Object.keys(obj).filter(function (k) { return obj[k] !== undefined && obj[k] !== null; })
            .map(function (k) { return encodeURIComponent(k) + '=' + encodeURIComponent(obj[k]); }).join('&');
    }

    function createBridge(opts) {
        var post = opts.post;
        var setT = opts.setTimeout || function (f, ms) { return setTimeout(f, ms); };
        var clearT = opts.clearTimeout || function (t) { clearTimeout(t); };
        var timeoutMs = opts.timeoutMs > 0 ? opts.timeoutMs : REQUEST_TIMEOUT_MS;
        var nextId = 1;
        var pending = {};

        // `order`: the request sends an order, a replace or a cancel, which may stand at the
        // broker even though no answer came.
        function request(message, order) {
            var id = nextId++;
            message.id = id;
            return new Promise(function (resolve, reject) {
                var timer = setT(function () {
                    if (!pending[id]) return;
                    delete pending[id];
                    // Whether an advanced order went in is unknown: `live` stays unset.
                    reject(order ? noAnswer() : new Error(TIMEOUT_TEXT));
                }, timeoutMs);
                pending[id] = { resolve: resolve, reject: reject, timer: timer };
                post(message);
            });
        }

        function http(method, path, body) {
            var message = { t: 'http', id: 0, method: method, path: path, body: body === undefined ? null : body };
            return request(message, method === 'POST');
        }

        function get(path) {
            return http('GET', path, null);
        }

        function advanced(kind, legs, dryRun) {
            return request({ t: 'advanced', id: 0, kind: kind, legs: legs, dryRun: !!dryRun }, !dryRun);
        }

        function settle(push) {
            var waiting = push && pending[push.id];
            if (!waiting) return;
            delete pending[push.id];
            clearT(waiting.timer);
            if (push.ok === true) waiting.resolve(push.body);
            else waiting.reject(failure(push.body));
        }

        return {
            http: http, get: get, advanced: advanced, settle: settle,
            pendingCount: function () { return Object.keys(pending).length; },
        };
    }

    KP.makePost = makePost;
    KP.createBridge = createBridge;
    KP.errorText = errorText;
    KP.qs = qs;
    KP.REQUEST_TIMEOUT_MS = REQUEST_TIMEOUT_MS;
    KP.TIMEOUT_TEXT = TIMEOUT_TEXT;
    KP.NO_ANSWER_TEXT = NO_ANSWER_TEXT;
    if (typeof module === 'object' && module.exports) module.exports = KP;
})(typeof window !== 'undefined' ? window : globalThis);
