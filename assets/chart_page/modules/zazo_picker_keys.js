// Keyboard navigation for the indicator picker: Down and Up move a highlight through the rows
// that add an indicator, Enter adds the highlighted one.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexPickerKeys = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var HIGHLIGHT = 'kovex-ip-hl';

    function step(count, current, dir) {
        if (!(count > 0)) return -1;
        if (!(current >= 0 && current <= count - 1)) return dir > 0 ? 0 : count - 1;
        return Math.max(0, Math.min(count - 1, current + dir));
    }

    function action(event) {
        if (!event || event.altKey || event.ctrlKey || event.metaKey || event.isComposing) return null;
        if (event.key === 'ArrowDown') return 1;
        if (event.key === 'ArrowUp') return -1;
        if (event.key === 'Enter') return 'pick';
        return null;
    }

    function rowsOf(field) {
        for (var node = field.parentElement; node; node = node.parentElement) {
            if (node.querySelector && node.querySelector('.zazo-ip-list')) {
                return Array.prototype.slice.call(node.querySelectorAll('.zazo-ip-list .zazo-ip-row[data-library]'));
            }
        }
        return [];
    }

    function highlight(rows, index) {
        rows.forEach(function (row, i) {
            if (i === index) {
                row.classList.add(HIGHLIGHT);
                row.setAttribute('aria-selected', 'true');
            } else {
                row.classList.remove(HIGHLIGHT);
                row.removeAttribute('aria-selected');
            }
        });
    }

    function hook(doc) {
        var style = doc.createElement('style');
        style.textContent = '.zazo-ip-row.' + HIGHLIGHT + ' { background: color-mix(in srgb, currentColor 12%, transparent); }';
        (doc.head || doc.documentElement).appendChild(style);
        doc.addEventListener('keydown', function (event) {
            var field = event.target;
            if (!field || !field.classList || !field.classList.contains('zazo-ip-search')) return;
            var what = action(event);
            if (what === null) return;
            var rows = rowsOf(field);
            var current = -1;
            rows.forEach(function (row, i) {
                if (current < 0 && row.classList.contains(HIGHLIGHT)) current = i;
            });
            if (what === 'pick') {
                if (current < 0) return;
                event.preventDefault();
                event.stopPropagation();
                rows[current].click();
                return;
            }
            event.preventDefault();
            event.stopPropagation();
            var next = step(rows.length, current, what);
            highlight(rows, next);
            if (next >= 0 && rows[next].scrollIntoView) rows[next].scrollIntoView({ block: 'nearest' });
        }, true);
    }

    return { step: step, action: action, hook: hook, HIGHLIGHT: HIGHLIGHT };
});
