// Wheel, press and hand-tool drags go back to the host: the native web view swallows the input
// meant for the canvas around it. Listeners sit on the document in the capture phase, so they
// run before anything in the page. `view` carries pageZoom, panMode and canvasPan.
(function (root) {
    'use strict';
    var TP = root.KovexTvPage || (root.KovexTvPage = {});

    function take(e) {
        e.preventDefault();
        e.stopPropagation();
    }

    function hookGestures(doc, view, post) {
        var dragging = false;
        var cursor = function (shape) { doc.documentElement.style.cursor = shape; };
        // Pixels of the web view's client area: the native page zoom undone.
        var point = function (e) { return { x: e.clientX * view.pageZoom, y: e.clientY * view.pageZoom }; };

        doc.addEventListener('wheel', function (e) {
            var zoom = e.ctrlKey || e.metaKey;
            // Nothing in the page scrolls, so even a plain wheel belongs to the canvas.
            e.preventDefault();
            if (view.panMode || view.canvasPan || e.altKey || zoom) e.stopPropagation();
            if (zoom) {
                var p = point(e);
                post({ t: 'zoom', dy: -e.deltaY, x: p.x, y: p.y });
            } else {
                post({ t: 'pan', dx: -e.deltaX, dy: -e.deltaY });
            }
        }, { capture: true, passive: false });

        doc.addEventListener('pointerdown', function (e) {
            post({ t: 'press' });
            if (!view.panMode) return;
            take(e);
            dragging = true;
            cursor('grabbing');
            var p = point(e);
            post({ t: 'dragstart', x: p.x, y: p.y });
        }, true);

        doc.addEventListener('pointermove', function (e) {
            if (!dragging) return;
            take(e);
            var p = point(e);
            post({ t: 'dragmove', x: p.x, y: p.y });
        }, true);

        var release = function (e) {
            if (!dragging) return;
            dragging = false;
            cursor(view.panMode ? 'grab' : '');
            take(e);
            post({ t: 'dragend' });
        };
        doc.addEventListener('pointerup', release, true);
        // A cancelled pointer ends the drag too, so the host never keeps a drag open.
        doc.addEventListener('pointercancel', release, true);

        return function setPanMode(on) {
            view.panMode = !!on;
            if (!dragging) cursor(view.panMode ? 'grab' : '');
        };
    }

    TP.hookGestures = hookGestures;
    if (typeof module === 'object' && module.exports) module.exports = TP;
})(typeof window !== 'undefined' ? window : globalThis);
