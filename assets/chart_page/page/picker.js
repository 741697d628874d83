// The symbol picker the kit opens (watchlist Add symbol, symbol inputs, the chart's search):
// searches through the program's symbol search over the bridge.
(function (root) {
    'use strict';
    var KP = root.KovexPage || (root.KovexPage = {});

    var SEARCH_DELAY_MS = 150;
    var STYLE = [
        '.kovex-pk-back{position:fixed;inset:0;z-index:2147483000;display:flex;justify-content:center;align-items:flex-start;padding-top:10vh;background:rgba(0,0,0,0.35)}',
        '.kovex-pk{width:min(460px,92vw);max-height:70vh;display:flex;flex-direction:column;background:var(--zazo-surface-elev,#1e1e22);color:var(--zazo-fg,#eee);border:1px solid var(--zazo-border-strong,#333);box-shadow:0 20px 60px rgba(0,0,0,0.5);border-radius:8px;font:13px/1.4 var(--zazo-font,Inter,system-ui,sans-serif);overflow:hidden}',
        '.kovex-pk input{padding:12px 14px;border:0;border-bottom:1px solid var(--zazo-border-strong,#333);background:transparent;color:inherit;font-size:14px;outline:none}',
        '.kovex-pk-list{overflow:auto}',
        '.kovex-pk-row{display:flex;gap:10px;align-items:baseline;padding:7px 14px;cursor:pointer}',
        '.kovex-pk-row.active,.kovex-pk-row:hover{background:var(--zazo-hover,rgba(255,255,255,0.06))}',
        '.kovex-pk-tk{font-weight:600;min-width:72px}',
        '.kovex-pk-desc{flex:1;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;color:var(--zazo-fg-muted,#999)}',
        '.kovex-pk-tag{color:var(--zazo-fg-muted,#999);font-size:11px}',
        '.kovex-pk-tag.on{color:var(--zazo-accent,#0d884e);font-weight:600}',
        '.kovex-pk-empty{padding:14px;cursor:default;color:var(--zazo-fg-muted,#999)}',
    ].join('\n');

    function results(body) {
        return (Array.isArray(body) ? body : []).map(function (item) {
            var ticker = item && (item.symbol || item.ticker || item.full_name);
            if (!ticker) return null;
            return { ticker: String(ticker), description: item.description || '', type: item.type, exchange: item.exchange || '' };
        }).filter(Boolean);
    }

    // The debounced search: only the answer of the newest query is used.
    function createSearch(opts) {
        var setT = opts.setTimeout || function (f, ms) { return setTimeout(f, ms); };
        var clearT = opts.clearTimeout || function (t) { clearTimeout(t); };
        var seq = 0;
        var timer = null;
        return function search(text) {
            if (timer !== null) clearT(timer);
            timer = null;
            var query = String(text == null ? '' : text).trim().toUpperCase();
            var mine = ++seq;
            if (!query) {
                opts.onResults([]);
                return;
            }
            timer = setT(function () {
                timer = null;
                opts.get('/v1/chart/search?' + KP.qs({ limit: 30, query: query })).then(results, function () { return []; })
                    .then(function (list) { if (mine === seq) opts.onResults(list); });
            }, SEARCH_DELAY_MS);
        };
    }

    // opts: document, get, qualify, loadActive(ticker).
    function createPicker(opts) {
        var doc = opts.document;
        var styled = false;
        var back = null;
        var field = null;
        var listEl = null;
        var current = {};
        var found = [];
        var active = 0;
        var search = createSearch({ get: opts.get, onResults: function (list) { found = list; active = 0; render(); } });

        function render() {
            if (!listEl) return;
            listEl.textContent = '';
            if (!found.length) {
                var empty = doc.createElement('div');
                empty.className = 'kovex-pk-empty';
                empty.textContent = field.value.trim() ? 'No matches' : 'Type a symbol or company name';
                listEl.appendChild(empty);
                return;
            }
            found.forEach(function (r, i) {
                var row = doc.createElement('div');
                row.className = 'kovex-pk-row' + (i === active ? ' active' : '');
                var tk = doc.createElement('span');
                tk.className = 'kovex-pk-tk';
                tk.textContent = r.ticker;
                var desc = doc.createElement('span');
                desc.className = 'kovex-pk-desc';
                desc.textContent = r.description;
                var tag = doc.createElement('span');
                var listed = current.mode === 'watchlist' && current.isListed && current.isListed(opts.qualify(r.ticker));
                tag.className = 'kovex-pk-tag' + (listed ? ' on' : '');
                tag.textContent = current.mode === 'watchlist' ? (listed ? '✓' : r.exchange) : r.exchange;
                row.appendChild(tk);
                row.appendChild(desc);
                row.appendChild(tag);
                row.addEventListener('mousedown', function (e) {
                    e.preventDefault();
                    pick(i);
                });
                listEl.appendChild(row);
            });
        }

        function pick(i) {
            var r = found[i];
            if (!r) return;
            var symbol = opts.qualify(r.ticker);
            var descriptor = { ticker: r.ticker, description: r.description, type: r.type };
            if (current.mode === 'watchlist') {
                if (current.onToggle) current.onToggle(symbol, descriptor);
                render();
                return;
            }
            var chosen = current;
            close();
            if (chosen.onSelect) chosen.onSelect(symbol, descriptor);
            else if (chosen.mode !== 'select') opts.loadActive(r.ticker);
        }

        function open(o) {
            close();
            current = o || {};
            if (!styled) {
                var style = doc.createElement('style');
                style.textContent = STYLE;
                doc.head.appendChild(style);
                styled = true;
            }
            back = doc.createElement('div');
            back.className = 'kovex-pk-back';
            var box = doc.createElement('div');
            box.className = 'kovex-pk';
            field = doc.createElement('input');
            field.placeholder = 'Search symbols';
            field.spellcheck = false;
            listEl = doc.createElement('div');
            listEl.className = 'kovex-pk-list';
            box.appendChild(field);
            box.appendChild(listEl);
            back.appendChild(box);
            back.addEventListener('mousedown', function (e) { if (e.target === back) close(); });
            field.addEventListener('keydown', function (e) {
                e.stopPropagation();
                if (e.key === 'Escape') { e.preventDefault(); close(); }
                else if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
                    e.preventDefault();
                    if (found.length) active = (active + (e.key === 'ArrowDown' ? 1 : -1) + found.length) % found.length;
                    render();
                } else if (e.key === 'Enter') { e.preventDefault(); pick(active); }
            });
            field.addEventListener('input', function () { search(field.value); });
            doc.body.appendChild(back);
            field.value = String(current.query || '').replace(/^[^:]*:/, '');
            found = [];
            render();
            field.focus();
            search(field.value);
        }

        function close() {
            if (back && back.parentNode) back.parentNode.removeChild(back);
            back = field = listEl = null;
            search('');
        }

        return {
            isOpen: function () { return !!back; },
            open: open,
            type: function (text) {
                if (!back) open({ query: text });
                else {
                    field.value += text;
                    search(field.value);
                }
            },
            close: close, destroy: close,
        };
    }

    KP.createPicker = createPicker;
    KP.createSearch = createSearch;
    KP.searchResults = results;
    if (typeof module === 'object' && module.exports) module.exports = KP;
})(typeof window !== 'undefined' ? window : globalThis);
