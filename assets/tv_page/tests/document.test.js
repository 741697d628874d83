'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const TP = require('../page/main.js');

const html = fs.readFileSync(path.join(__dirname, '..', 'index.html.in'), 'utf8');

test('the document holds every element the main script looks up, each once', () => {
    const ids = [...html.matchAll(/\bid="([^"]+)"/g)].map((m) => m[1]);
    for (const id of TP.PAGE_IDS) assert.equal(ids.filter((x) => x === id).length, 1, `#${id}`);
    assert.ok(ids.includes('foot'));
});

test('the document loads the served scripts before the inlined main script', () => {
    const order = [...html.matchAll(/src="([^"]+\.js)"|@(KOVEX_TV_(?:HEAD|MAIN))@/g)].map((m) => m[1] || m[2]);
    assert.deepEqual(order, ['KOVEX_TV_HEAD', 'zazo_keys.js', 'tv_player.js', 'KOVEX_TV_MAIN']);
    assert.match(html, /<span id="channel">@KOVEX_TV_DISPLAY_NAME@<\/span>/);
    assert.match(html, /<span id="noticeText">The stream is unavailable\.<\/span><button id="retry">Retry<\/button>/);
    assert.match(html, /id="pill" class="pill" title="Live"><span class="dot"><\/span>LIVE</);
});
