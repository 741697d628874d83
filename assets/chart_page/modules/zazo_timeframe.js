// Timeframe rules of the page: the typed timeframe entry, live-bar seeds from head history
// loads, history depth on a switch, the timeframe menu, which served timeframe to fetch for
// another minute count and how its bars merge, with bar stamps on the New York clock.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexTimeframe = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var COMMIT_DELAY_MS = 1000;
    var MAX_LEN = 6;
    var LIMITS = { min: 1440, D: 365, W: 52, M: 12 };
    var SEED_FRESH_MS = 5000;
    var BASE_DEPTH = 500;
    var PICKER_BASE = ['1', '2', '3', '5', '10', '15', '30', '45', '60', '120', '240', 'D', 'W', 'M'];
    var SERVED_MINUTES = [1, 5, 15, 30, 60, 240];
    var MAX_SOURCE_BARS = 20000;
    var SESSION_STARTS_MIN = [0, 240, 570];
    var MINUTE_MS = 60000;
    var DAY_MS = 86400000;
    var UNIT_MINUTES = { D: 1440, W: 10080, M: 43200 };
    var WORDS = { D: 'day', W: 'week', M: 'month' };

    function served(kind, n) {
        if (kind === 'D' || kind === 'W') return n === 1;
        if (kind === 'M') return n === 1 || n === 3 || n === 6 || n === 12;
        return true;
    }

    function plural(n, word) {
        return n + ' ' + word + (n === 1 ? '' : 's');
    }

    // The kind and count a typed text names, or null.
    function parsed(text) {
        var m = /^([1-9][0-9]{0,4})([A-Za-z]?)$/.exec(String(text == null ? '' : text).trim());
        if (!m) return null;
        var n = Number(m[1]);
        var unit = m[2];
        var kind;
        if (unit === '' || unit === 'm') kind = 'min';
        else if (unit === 'h' || unit === 'H') {
            kind = 'min';
            n *= 60;
        } else if (unit === 'd' || unit === 'D') kind = 'D';
        else if (unit === 'w' || unit === 'W') kind = 'W';
        else if (unit === 'M') kind = 'M';
        else return null;
        if (n > LIMITS[kind] || !served(kind, n)) return null;
        return { kind: kind, n: n };
    }

    function tfText(p) {
        if (p.kind === 'min') return String(p.n);
        if (p.kind === 'W' && p.n === 1) return 'W';
        return p.n + p.kind;
    }

    function parse(text) {
        var p = parsed(text);
        if (!p) return null;
        var label;
        if (p.kind === 'min') label = p.n % 60 === 0 ? plural(p.n / 60, 'hour') : plural(p.n, 'minute');
        else label = plural(p.n, WORDS[p.kind]);
        return { tf: tfText(p), label: label };
    }

    var MODIFIERS = ['Shift', 'Control', 'Alt', 'Meta', 'CapsLock', 'Fn', 'OS'];

    // The typed timeframe buffer: `key` takes one key value and says whether it was consumed.
    function Entry(opts) {
        opts = opts || {};
        this.opts = opts;
        this.text = '';
        this.timer = null;
        this.delay = opts.delay > 0 ? opts.delay : COMMIT_DELAY_MS;
        this.setTimeout = opts.setTimeout || function (f, ms) { return setTimeout(f, ms); };
        this.clearTimeout = opts.clearTimeout || function (t) { clearTimeout(t); };
    }

    Entry.prototype.isOpen = function () {
        return this.text !== '';
    };

    Entry.prototype._stop = function () {
        if (this.timer !== null) this.clearTimeout(this.timer);
        this.timer = null;
    };

    Entry.prototype._changed = function () {
        var self = this;
        this._stop();
        this.timer = this.setTimeout(function () {
            self.timer = null;
            self.commit();
        }, this.delay);
        if (this.opts.onChange) this.opts.onChange(this.text, parse(this.text));
    };

    Entry.prototype.cancel = function () {
        if (this.text === '') return;
        this._stop();
        this.text = '';
        if (this.opts.onChange) this.opts.onChange('', null);
    };

    Entry.prototype.commit = function () {
        var text = this.text;
        if (text === '') return;
        this.cancel();
        var p = parse(text);
        if (p) {
            if (this.opts.onCommit) this.opts.onCommit(p.tf);
        } else if (this.opts.onReject) this.opts.onReject(text);
    };

    Entry.prototype.key = function (key) {
        var single = typeof key === 'string' && key.length === 1;
        if (this.text === '') {
            if (single && key >= '1' && key <= '9') {
                this.text = key;
                this._changed();
                return true;
            }
            return false;
        }
        if (single && /[A-Za-z0-9]/.test(key)) {
            if (this.text.length < MAX_LEN) {
                this.text += key;
                this._changed();
            }
            return true;
        }
        if (key === 'Enter') {
            this.commit();
            return true;
        }
        if (key === 'Escape') {
            this.cancel();
            return true;
        }
        if (key === 'Backspace') {
            this.text = this.text.slice(0, -1);
            if (this.text === '') {
                this._stop();
                if (this.opts.onChange) this.opts.onChange('', null);
            } else this._changed();
            return true;
        }
        if (MODIFIERS.indexOf(key) >= 0) return false;
        this.cancel();
        return false;
    };

    function copyBar(bar) {
        return bar ? Object.assign({}, bar) : null;
    }

    function adopt(current, fresh) {
        if (!fresh) return false;
        return !current || fresh.time >= current.time;
    }

    // The newest bar of the latest head history load per "ticker#timeframe".
    function Seeds(clock) {
        this.clock = clock || function () { return Date.now(); };
        this.map = {};
        this.counter = 0;
    }

    Seeds.prototype.begin = function (key) {
        var tok = ++this.counter;
        this.map[key] = { tok: tok, pending: true, bar: null, at: 0 };
        return tok;
    };

    Seeds.prototype.done = function (key, tok, bar) {
        var entry = this.map[key];
        if (!entry || entry.tok !== tok) return null;
        entry.pending = false;
        entry.bar = copyBar(bar);
        entry.at = this.clock();
        return bar ? 'seed' : 'empty';
    };

    Seeds.prototype.fail = function (key, tok) {
        var entry = this.map[key];
        if (!entry || entry.tok !== tok) return false;
        entry.pending = false;
        return true;
    };

    Seeds.prototype.keep = function (key, bar) {
        var entry = this.map[key];
        if (!entry || entry.pending || !adopt(entry.bar, bar)) return;
        entry.bar = copyBar(bar);
        entry.at = this.clock();
    };

    Seeds.prototype.seed = function (key) {
        var entry = this.map[key];
        if (!entry) return {};
        if (entry.pending) return { pending: true };
        if (entry.bar && this.clock() - entry.at <= SEED_FRESH_MS) return { bar: copyBar(entry.bar) };
        return {};
    };

    function marketChange(change, current, base) {
        if (!change || Object.prototype.hasOwnProperty.call(change, 'bars')) return change;
        current = current || {};
        var switches = (change.timeframe !== undefined && change.timeframe !== current.timeframe)
            || (change.symbol !== undefined && change.symbol !== current.symbol);
        if (!switches) return change;
        var out = Object.assign({}, change);
        out.bars = base > 0 ? base : BASE_DEPTH;
        return out;
    }

    function lengthMinutes(p) {
        return p.kind === 'min' ? p.n : p.n * UNIT_MINUTES[p.kind];
    }

    // A saved custom timeframe written the way the menu shows it, or null.
    function canonical(text) {
        var m = /^([0-9]*)([A-Za-z]*)$/.exec(String(text == null ? '' : text).trim());
        if (!m || (m[1] === '' && m[2] === '')) return null;
        var n = m[1] === '' ? 1 : Number(m[1]);
        var unit = m[2];
        if (!(n >= 1)) return null;
        var p;
        if (unit === '' || unit === 'm') p = { kind: 'min', n: n };
        else if (unit === 'h' || unit === 'H') p = { kind: 'min', n: n * 60 };
        else if (unit === 'D' || unit === 'd') p = { kind: 'D', n: n };
        else if (unit === 'W' || unit === 'w') p = { kind: 'W', n: n };
        else if (unit === 'M') p = { kind: 'M', n: n };
        else return null;
        if (p.n > LIMITS[p.kind] || !served(p.kind, p.n)) return null;
        return { tf: p.kind === 'min' ? String(p.n) : (p.n === 1 ? p.kind : p.n + p.kind), p: p };
    }

    function pickerTimeframes(saved) {
        var seen = {};
        var items = [];
        PICKER_BASE.concat(Array.isArray(saved) ? saved : []).forEach(function (text) {
            var c = canonical(text);
            if (!c || seen[c.tf]) return;
            seen[c.tf] = true;
            items.push(c);
        });
        items.sort(function (a, b) { return lengthMinutes(a.p) - lengthMinutes(b.p); });
        return items.map(function (c) { return c.tf; });
    }

    // The served timeframe to fetch for p, and how many of its bars make one of p's.
    function source(p) {
        if (p.kind !== 'min' || SERVED_MINUTES.indexOf(p.n) >= 0) return { tf: { kind: p.kind, n: p.n }, factor: 1 };
        for (var i = SERVED_MINUTES.length - 1; i >= 0; i--) {
            var d = SERVED_MINUTES[i];
            if (p.n % d === 0) return { tf: { kind: 'min', n: d }, factor: p.n / d };
        }
        return { tf: { kind: 'min', n: 1 }, factor: p.n };
    }

    function sourceCount(limit, factor) {
        return factor > 1 ? Math.min(limit * factor, MAX_SOURCE_BARS) : limit;
    }

    // New York wall-clock time held as if it were UTC milliseconds.
    var offsets = {};
    var offsetCount = 0;
    var nyFormat = null;

    function zoneOffset(ms) {
        var hour = Math.floor(ms / 3600000);
        if (Object.prototype.hasOwnProperty.call(offsets, hour)) return offsets[hour];
        if (!nyFormat) {
            nyFormat = new Intl.DateTimeFormat('en-US', {
                timeZone: 'America/New_York', hourCycle: 'h23', year: 'numeric', month: '2-digit',
                day: '2-digit', hour: '2-digit', minute: '2-digit', second: '2-digit',
            });
        }
        var at = hour * 3600000;
        var parts = {};
        nyFormat.formatToParts(new Date(at)).forEach(function (part) { parts[part.type] = part.value; });
        var wall = Date.UTC(Number(parts.year), Number(parts.month) - 1, Number(parts.day),
            Number(parts.hour) % 24, Number(parts.minute), Number(parts.second));
        if (offsetCount > 50000) {
            offsets = {};
            offsetCount = 0;
        }
        offsets[hour] = wall - at;
        offsetCount++;
        return offsets[hour];
    }

    function nyClock(ms) {
        return ms + zoneOffset(ms);
    }

    function fromNyClock(clock) {
        var daylight = clock + 4 * 3600000;
        if (nyClock(daylight) === clock) return daylight;
        return clock + 5 * 3600000;
    }

    function dayOf(clock) {
        return Math.floor(clock / DAY_MS);
    }

    function nextBarTime(p, last, ms, merged) {
        var lc = nyClock(last);
        var tc = nyClock(ms);
        if (tc <= lc) return last;
        var stepped;
        if (p.kind === 'min') {
            if (merged && dayOf(tc) > dayOf(lc)) stepped = Math.floor(tc / MINUTE_MS) * MINUTE_MS;
            else {
                var span = p.n * MINUTE_MS;
                stepped = lc + Math.floor((tc - lc) / span) * span;
            }
        } else if (p.kind === 'D' || p.kind === 'W') {
            var period = p.kind === 'W' ? 7 * p.n : p.n;
            stepped = lc + Math.floor((dayOf(tc) - dayOf(lc)) / period) * period * DAY_MS;
        } else {
            var a = new Date(lc);
            var b = new Date(tc);
            var months = (b.getUTCFullYear() - a.getUTCFullYear()) * 12 + b.getUTCMonth() - a.getUTCMonth();
            var k = Math.floor(months / p.n) * p.n;
            var moved = function (count) {
                var d = new Date(lc);
                d.setUTCMonth(d.getUTCMonth() + count);
                return d.getTime();
            };
            stepped = moved(k);
            if (stepped > tc && k > 0) stepped = moved(k - p.n);
        }
        if (stepped <= lc) return last;
        return fromNyClock(stepped);
    }

    function mergeBars(bars, p) {
        var src = source(p);
        if (src.factor === 1 || !Array.isArray(bars)) return bars;
        var out = [];
        var cur = null;
        bars.forEach(function (bar) {
            var stamp = cur ? nextBarTime(p, cur.time, bar.time, true) : bar.time;
            if (cur && stamp === cur.time) {
                cur.high = Math.max(cur.high, bar.high);
                cur.low = Math.min(cur.low, bar.low);
                cur.close = bar.close;
                cur.volume = (cur.volume || 0) + (bar.volume || 0);
                return;
            }
            cur = Object.assign({}, bar, { time: stamp });
            out.push(cur);
        });
        if (out.length) {
            var first = nyClock(out[0].time);
            var minute = Math.round((first - dayOf(first) * DAY_MS) / MINUTE_MS);
            if (SESSION_STARTS_MIN.indexOf(minute) < 0) {
                var day = dayOf(first);
                var rest = out.filter(function (bar) { return dayOf(nyClock(bar.time)) !== day; });
                if (rest.length) out = rest;
            }
        }
        return out;
    }

    function historyGap(p, last, next) {
        if (!p || p.kind !== 'min') return false;
        return next - last > p.n * MINUTE_MS && dayOf(nyClock(last)) === dayOf(nyClock(next));
    }

    return {
        parse: parse, parsed: parsed, Entry: Entry, Seeds: Seeds, adopt: adopt, marketChange: marketChange,
        pickerTimeframes: pickerTimeframes, source: source, sourceCount: sourceCount, mergeBars: mergeBars,
        nextBarTime: nextBarTime, nyClock: nyClock, fromNyClock: fromNyClock, historyGap: historyGap,
        BASE_DEPTH: BASE_DEPTH, COMMIT_DELAY_MS: COMMIT_DELAY_MS, SEED_FRESH_MS: SEED_FRESH_MS,
    };
});
