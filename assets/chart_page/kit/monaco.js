// The editor chunk of the chart kit stand-in: a plain text editor over a text area.
(function (win) {
    'use strict';
    win.__kovexMonaco = {
        create: function (el, opts) {
            var area = win.document.createElement('textarea');
            area.value = (opts && opts.value) || '';
            area.style.cssText = 'width:100%;height:100%;box-sizing:border-box;font:12px monospace';
            el.appendChild(area);
            return { getValue: function () { return area.value; }, dispose: function () { area.remove(); } };
        },
    };
})(window);
