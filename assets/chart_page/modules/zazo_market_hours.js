// Trading-calendar windows for the page's provider: weekday sessions in the exchange's time
// zone (daylight saving from the system's zone database), today's corrected by the live market
// status, and the single "HHMM-HHMM" spans made from the symbol endpoint's descriptions.
(function (root, factory) {
    var api = factory();
    if (typeof module === 'object' && module.exports) module.exports = api;
    else root.KovexMarketHours = api;
})(typeof window !== 'undefined' ? window : globalThis, function () {
    'use strict';

    var REGULAR = '0930-1600';
    var EXTENDED = '0400-2000';
    var TZ = 'America/New_York';
    var GRACE_MS = 3 * 60000;
    var RECHECK_MS = 60000;
    var DAY_MS = 86400000;
    var MINUTE_MS = 60000;

    var formats = {};
    var offsets = {};

    // The zone's offset from UTC at an instant, cached per zone and hour.
    function offsetAt(ms, tz) {
        var hour = Math.floor(ms / 3600000);
        var key = tz + '@' + hour;
        if (Object.prototype.hasOwnProperty.call(offsets, key)) return offsets[key];
        var format = formats[tz];
        if (!format) {
            format = formats[tz] = new Intl.DateTimeFormat('en-US', {
                timeZone: tz, hourCycle: 'h23', year: 'numeric', month: '2-digit', day: '2-digit',
                hour: '2-digit', minute: '2-digit', second: '2-digit',
            });
        }
        var at = hour * 3600000;
        var parts = {};
        format.formatToParts(new Date(at)).forEach(function (part) { parts[part.type] = part.value; });
        var wall = Date.UTC(Number(parts.year), Number(parts.month) - 1, Number(parts.day),
            Number(parts.hour) % 24, Number(parts.minute), Number(parts.second));
        offsets[key] = wall - at;
        return offsets[key];
    }

    function localClock(ms, tz) {
        return ms + offsetAt(ms, tz);
    }

    // Two passes, so that the offset is the one in force at the result.
    function instantOf(clock, tz) {
        var guess = clock - offsetAt(clock, tz);
        return clock - offsetAt(guess, tz);
    }

    function hhmm(text) {
        var m = /^([0-9]{2})([0-9]{2})$/.exec(text);
        if (!m) return null;
        var h = Number(m[1]);
        var min = Number(m[2]);
        if (h > 24 || min > 59 || h * 60 + min > 1440) return null;
        return h * 60 + min;
    }

    function span(text) {
        var m = /^([0-9]{4})-([0-9]{4})$/.exec(String(text).trim());
        if (!m) return null;
        var start = hhmm(m[1]);
        var end = hhmm(m[2]);
        return start === null || end === null ? null : { start: start, end: end };
    }

    function parseSession(s) {
        if (typeof s !== 'string') return null;
        var r = span(s);
        return r && r.start < r.end && r.end <= 1440 ? r : null;
    }

    function pad(n) {
        return (n < 1000 ? '0' : '') + (n < 100 ? '0' : '') + (n < 10 ? '0' : '') + n;
    }

    function spanText(start, end) {
        return pad(Math.floor(start / 60) * 100 + (start % 60)) + '-' + pad(Math.floor(end / 60) * 100 + (end % 60));
    }

    function toSpan(s) {
        if (typeof s !== 'string') return null;
        if (span(s)) return s.trim();
        var groups = s.split('|');
        var group = groups[0];
        for (var i = 0; i < groups.length; i++) {
            var days = groups[i].split(':')[1];
            if (days !== undefined && days.indexOf('2') >= 0) {
                group = groups[i];
                break;
            }
        }
        var start = null;
        var end = null;
        group.split(':')[0].split(',').forEach(function (part) {
            var r = span(part);
            if (!r || r.start >= r.end) return;
            start = start === null ? r.start : Math.min(start, r.start);
            end = end === null ? r.end : Math.max(end, r.end);
        });
        return start === null ? null : spanText(start, end);
    }

    function windows(from, to, spec, tz) {
        var s = parseSession(spec);
        if (!s || !(to > from)) return [];
        tz = tz || TZ;
        var out = [];
        var first = Math.floor(localClock(from, tz) / DAY_MS) - 1;
        var last = Math.floor(localClock(to, tz) / DAY_MS) + 1;
        for (var day = first; day <= last; day++) {
            var weekday = new Date(day * DAY_MS).getUTCDay();
            if (weekday === 0 || weekday === 6) continue;
            var start = instantOf(day * DAY_MS + s.start * MINUTE_MS, tz);
            var end = instantOf(day * DAY_MS + s.end * MINUTE_MS, tz);
            if (end > from && start < to) out.push([start, end]);
        }
        return out;
    }

    function liveState(live) {
        if (!live) return null;
        if (live.market === 'open') return 'open';
        if (live.earlyHours) return 'pre';
        if (live.afterHours) return 'post';
        if (live.market === 'extended-hours') return 'extended';
        if (live.market === 'closed') return 'closed';
        return null;
    }

    function within(w, ms) {
        return w[0] <= ms && ms < w[1];
    }

    function cutAt(list, keep, cut) {
        var out = [];
        list.forEach(function (w) {
            if (!keep(w)) {
                out.push(w);
                return;
            }
            if (w[0] >= cut) return;
            out.push([w[0], Math.min(w[1], cut)]);
        });
        return out;
    }

    function sessions(range, info, live, now) {
        info = info || {};
        var tz = info.timezone || TZ;
        var reg = windows(range.from, range.to, parseSession(info.session) ? info.session : REGULAR, tz);
        var ext = windows(range.from, range.to, parseSession(info.session_extended) ? info.session_extended : EXTENDED, tz);
        var state = liveState(live);
        if (state === null) return { regular: reg, extended: ext };
        var server = live.serverTime ? Date.parse(live.serverTime) : NaN;
        var cut = isFinite(server) && server <= now ? server : now;
        var running = ext.filter(function (w) { return within(w, now); })[0];
        if (running && state === 'closed' && now - running[0] >= GRACE_MS) {
            ext = cutAt(ext, function (w) { return w === running; }, cut);
            reg = cutAt(reg, function (w) { return w[0] < running[1] && w[1] > running[0]; }, cut);
        } else {
            var open = reg.filter(function (w) { return within(w, now); })[0];
            if (open && state !== 'open' && now - open[0] >= GRACE_MS) reg = cutAt(reg, function (w) { return w === open; }, cut);
        }
        return { regular: reg, extended: ext };
    }

    function calendar(range, info, live, now) {
        if (now === undefined) now = Date.now();
        var all = sessions(range, info, live, now);
        var extended = range && range.session === 'extended';
        var list = (extended ? all.extended : all.regular).slice();
        if (liveState(live) !== null) {
            var inExtended = all.extended.some(function (w) { return within(w, now); });
            if (inExtended === extended) {
                var at = now + RECHECK_MS;
                list.push([at, at]);
                list.sort(function (a, b) { return a[0] - b[0] || a[1] - b[1]; });
            }
        }
        return list;
    }

    function status(ms, info, live) {
        var all = sessions({ from: ms - 4 * DAY_MS, to: ms + 4 * DAY_MS }, info, live, ms);
        if (all.regular.some(function (w) { return within(w, ms); })) return 'open';
        var ext = all.extended.filter(function (w) { return within(w, ms); })[0];
        if (ext) {
            var later = all.regular.some(function (w) { return w[0] >= ms && w[0] < ext[1]; });
            return later ? 'pre' : 'post';
        }
        var tz = (info && info.timezone) || TZ;
        var day = Math.floor(localClock(ms, tz) / DAY_MS);
        var weekday = new Date(day * DAY_MS).getUTCDay();
        if (weekday === 0 || weekday === 6) return 'closed';
        var today = all.extended.some(function (w) { return Math.floor(localClock(w[0], tz) / DAY_MS) === day; });
        return today ? 'closed' : 'holiday';
    }

    function subsession(info, id) {
        var list = info && Array.isArray(info.subsessions) ? info.subsessions : [];
        for (var i = 0; i < list.length; i++) {
            if (list[i] && list[i].id === id) return toSpan(list[i].session);
        }
        return null;
    }

    function symbolSessions(info) {
        info = info || {};
        var regularSub = subsession(info, 'regular');
        if (info.session === '24x7' && !regularSub) return { session: '24x7', session_extended: null };
        var plain = toSpan(info.session);
        var base = parseSession(REGULAR);
        var p = plain ? span(plain) : null;
        var wholeDay = !!p && p.start < p.end && p.start <= base.start && p.end >= base.end
            && (p.start < base.start || p.end > base.end) && !regularSub && info.subsession_id !== 'regular';
        var regular = regularSub || (wholeDay ? REGULAR : plain) || REGULAR;
        var pre = subsession(info, 'premarket');
        var post = subsession(info, 'postmarket');
        var joined = null;
        if (pre && post) joined = spanText(span(pre).start, span(post).end);
        var extended = subsession(info, 'extended') || toSpan(info.session_extended) || joined
            || (wholeDay ? plain : null) || EXTENDED;
        var r = span(regular);
        var e = span(extended);
        if (r && e && r.start < r.end && e.start < e.end && (e.start > r.start || e.end < r.end)) {
            extended = spanText(Math.min(e.start, r.start), Math.max(e.end, r.end));
        }
        return { session: regular, session_extended: extended };
    }

    return {
        windows: windows, sessions: sessions, calendar: calendar, status: status, parseSession: parseSession,
        toSpan: toSpan, symbolSessions: symbolSessions, liveState: liveState,
        REGULAR: REGULAR, EXTENDED: EXTENDED, TZ: TZ, GRACE_MS: GRACE_MS, RECHECK_MS: RECHECK_MS,
    };
});
