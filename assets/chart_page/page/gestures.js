// Gestures the native view needs back from the page (wheel, hand-tool drags and presses, in
// web-view-local pixels), Shift/Alt clicks that set the open ticket's exits, and the typed
// timeframe entry that replaces the kit's digit dialog.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});

    // What a wheel event becomes: {t:"pan"|"zoom", ...} for the host, or null for the kit.
    function wheelAction(e, panning, rawPoint) {
        var zoom = e.metaKey || e.ctrlKey;
        if (!panning && !e.altKey && !zoom) return null;
        if (zoom) {
            var p = rawPoint(e);
            return { t: 'zoom', dy: -e.deltaY, x: p.x, y: p.y };
        }
        return { t: 'pan', dx: -e.deltaX, dy: -e.deltaY };
    }

    function editable(el) {
        if (!el || !el.tagName) return false;
        var tag = el.tagName.toLowerCase();
        return tag === 'input' || tag === 'textarea' || tag === 'select' || el.isContentEditable
            || (el.getAttribute && el.getAttribute('role') === 'textbox');
    }

    function hookGestures(win, post) {
        var doc = win.document;
        var dragging = false;
        var cover = doc.createElement('div');
        cover.style.cssText = 'position:fixed;inset:0;z-index:2147483647;cursor:grab;display:none';
        doc.body.appendChild(cover);
        var stop = function (e) {
            e.preventDefault();
            e.stopPropagation();
        };
        doc.addEventListener('wheel', function (e) {
            var m = wheelAction(e, !!(win.__panMode || win.__canvasPan), win.__rawPoint);
            if (!m) return;
            stop(e);
            post(m);
        }, { capture: true, passive: false });
        doc.addEventListener('pointerdown', function (e) {
            post({ t: 'press' });
            if (!win.__panMode) return;
            stop(e);
            dragging = true;
            doc.body.style.cursor = 'grabbing';
            var p = win.__rawPoint(e);
            post({ t: 'dragstart', x: p.x, y: p.y });
        }, true);
        doc.addEventListener('pointermove', function (e) {
            if (!dragging) return;
            stop(e);
            var p = win.__rawPoint(e);
            post({ t: 'dragmove', x: p.x, y: p.y });
        }, true);
        doc.addEventListener('pointerup', function (e) {
            if (!dragging) return;
            dragging = false;
            doc.body.style.cursor = 'grab';
            stop(e);
            post({ t: 'dragend' });
        }, true);
        return {
            setPanMode: function (on) {
                win.__panMode = !!on;
                cover.style.display = on ? 'block' : 'none';
                if (!on) doc.body.style.cursor = '';
            },
        };
    }

    // Shift-click sets the ticket's stop loss, Alt-click its take profit, at the price under the pointer.
    function hookExitClicks(win, container, ws, post) {
        var price = null;
        var bound = null;
        var unbind = null;
        var claimed = null;
        var swallowClick = false;
        var swallowDouble = false;
        function rebind() {
            try {
                var cell = ws.activeCell();
                var r = cell && cell.chart && cell.chart.renderer;
                if (!r || r === bound) return;
                if (unbind) unbind();
                bound = r;
                unbind = r.onCrosshair(function (report) {
                    price = report && report.pane === 'price' && isFinite(report.price) ? report.price : null;
                });
            } catch (e) {
                bound = null;
                unbind = null;
            }
        }
        container.addEventListener('pointermove', rebind, true);
        container.addEventListener('pointerdown', function (e) {
            if (!win.__exitClicks || e.button !== 0 || e.ctrlKey || e.metaKey || e.shiftKey === e.altKey) return;
            if (!e.target || e.target.tagName !== 'CANVAS') return;
            rebind();
            price = null;
            var Move = win.PointerEvent || win.MouseEvent;
            e.target.dispatchEvent(new Move('pointermove', {
                bubbles: true, cancelable: true, composed: true, clientX: e.clientX, clientY: e.clientY,
                pointerId: e.pointerId, pointerType: 'mouse', isPrimary: true, button: -1, buttons: 0,
            }));
            if (price === null) return;
            e.preventDefault();
            e.stopPropagation();
            claimed = e.pointerId;
            var cell = ws.activeCell();
            post({
                t: 'exitClick', kind: e.shiftKey ? 'stop' : 'target', price: price,
                symbol: cell ? KP.stripProvider(cell.chart.market().symbol) : null,
            });
        }, true);
        container.addEventListener('pointerup', function (e) {
            if (claimed === null || e.pointerId !== claimed) return;
            claimed = null;
            e.preventDefault();
            e.stopImmediatePropagation();
            swallowClick = true;
        }, true);
        container.addEventListener('click', function (e) {
            if (!swallowClick) return;
            swallowClick = false;
            e.preventDefault();
            e.stopImmediatePropagation();
            if (e.detail >= 2) swallowDouble = true;
        }, true);
        container.addEventListener('dblclick', function (e) {
            if (!swallowDouble) return;
            swallowDouble = false;
            e.preventDefault();
            e.stopImmediatePropagation();
        }, true);
    }

    function hookTypedTimeframes(win, ws, TF, warn) {
        var doc = win.document;
        var readout = doc.createElement('div');
        readout.className = 'kovex-tf-entry';
        readout.setAttribute('role', 'status');
        readout.setAttribute('aria-live', 'polite');
        readout.style.cssText = 'position:fixed;top:56px;left:50%;transform:translateX(-50%);z-index:2147483646;display:none;pointer-events:none;min-width:120px;padding:8px 14px;border-radius:8px;background:var(--zazo-surface-elev,#26262c);color:var(--zazo-fg,#f2f2f4);border:1px solid var(--zazo-border-strong,#2e2e35);box-shadow:0 8px 24px rgba(0,0,0,0.35);font:13px/1.35 Inter,sans-serif;text-align:center';
        var value = doc.createElement('div');
        value.style.cssText = 'font-size:20px;font-weight:600;letter-spacing:0.5px';
        var hint = doc.createElement('div');
        hint.style.cssText = 'font-size:12px';
        readout.appendChild(value);
        readout.appendChild(hint);
        doc.body.appendChild(readout);
        var hideTimer = null;
        function show(text, label, bad) {
            if (hideTimer) win.clearTimeout(hideTimer);
            hideTimer = null;
            readout.style.display = 'block';
            value.textContent = text;
            hint.textContent = label;
            hint.style.color = bad ? '#ef4444' : '#a8adb6';
        }
        var entry = new TF.Entry({
            onChange: function (text, parsed) {
                if (!text) readout.style.display = 'none';
                else if (parsed) show(text, parsed.label, false);
                else show(text, 'Not a timeframe', true);
            },
            onCommit: function (tf) {
                ws.setActiveTimeframe(tf).catch(function (e) { warn('set timeframe ' + tf + ' failed: ' + (e && e.message ? e.message : e)); });
            },
            onReject: function (text) {
                show(text, 'Not a timeframe', true);
                hideTimer = win.setTimeout(function () { readout.style.display = 'none'; }, 1200);
            },
        });
        win.__tfEntry = entry;
        function dialogUp() {
            if (ws.openDialogs && ws.openDialogs() > 0) return true;
            if (doc.querySelector('.kovex-pk-back')) return true;
            return Array.prototype.some.call(doc.querySelectorAll('.zazo-dialog'), function (d) { return d.offsetParent !== null; });
        }
        doc.addEventListener('keydown', function (e) {
            if (e.ctrlKey || e.metaKey || e.altKey || e.isComposing || e.key === 'Process') return;
            if (!entry.isOpen()) {
                var target = e.composedPath ? e.composedPath()[0] : e.target;
                if (editable(target) || dialogUp()) return;
            }
            if (entry.key(e.key)) {
                e.preventDefault();
                e.stopPropagation();
            }
        }, true);
        doc.addEventListener('pointerdown', function () { entry.cancel(); }, true);
        win.addEventListener('blur', function () { entry.cancel(); });
        return entry;
    }

    KP.wheelAction = wheelAction;
    KP.hookGestures = hookGestures;
    KP.hookExitClicks = hookExitClicks;
    KP.hookTypedTimeframes = hookTypedTimeframes;
    if (typeof module === 'object' && module.exports) module.exports = KP;
})(typeof window !== 'undefined' ? window : globalThis);
