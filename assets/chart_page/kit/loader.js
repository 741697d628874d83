// The bundle's loader prefix: the editor chunk is loaded on first use, next to the bundle.
(function (win) {
    'use strict';
    var url = 'zazo/zazo.monaco.js';
    try {
        var script = win.document && win.document.currentScript;
        if (script && script.src) url = new URL('zazo.monaco.js', script.src).href;
    } catch (e) {
        url = 'zazo/zazo.monaco.js';
    }
    win.__kovexMonacoUrl = url;
    var shared = null;
    win.__kovexLoadMonaco = function () {
        if (win.__kovexMonaco) return Promise.resolve(win.__kovexMonaco);
        if (shared) return shared;
        shared = new Promise(function (resolve, reject) {
            var el = win.document.createElement('script');
            el.charset = 'utf-8';
            el.src = win.__kovexMonacoUrl;
            el.onload = function () {
                if (win.__kovexMonaco) resolve(win.__kovexMonaco);
                else reject(new Error('zazo.monaco.js loaded without Monaco'));
            };
            el.onerror = function () {
                shared = null;
                reject(new Error('could not load ' + win.__kovexMonacoUrl));
            };
            win.document.head.appendChild(el);
        });
        return shared;
    };
})(window);
