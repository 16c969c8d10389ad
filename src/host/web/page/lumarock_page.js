// The page around the program: the canvas and how it fits the page, the files and packs dropped
// or chosen (handed to the program's drive C:), the keys, the waits between the program's
// frames, and the start and end of a run. Runs before the program's module (emscripten's
// --pre-js): everything it needs from the browser is here, and it asks nothing of the network.
/* global Module, HEAPU8, HEAP32 */
'use strict';

// The bounds of the packs unpacked here: those of the program's own archive reader.
var lumarockLimits = {
  members: 65536,          // entries per pack, and entries dropped in all; later ones left out
  pathBytes: 4096,         // a longer member path is left out
  listedBytes: 512 << 20,  // unpacked bytes of one pack, in all
  memberBytes: 64 << 20,   // the largest file or member taken
  heldBytes: 256 << 20,    // bytes held for the drive, in all
  depth: 4,                // packs opened one inside another
};

var lumarockPage = (function () {
  var page = {
    // What the page did: waits ended, frames shown and the time each took, from the program's
    // drawing to the view (for the benchmarks).
    stats: {wakeups: 0, shown: 0, showMs: 0, lastShowMs: 0, firstShownAt: 0, showTimes: [],
            drawTimes: []},
    running: false,
    ended: false,
    exitCode: null,
    messages: [],
    entries: 0,
    held: 0,
    extended: false,
    ready: false,
  };
  var screen, screenCtx, view, viewCtx, sharp, sharpCtx, panel, note, again, picker, folderPicker;
  var extendedBox, imageData = null;
  var placed = null; // the screen's place on the view (fit), until the next layout
  var waiting = null; // the pending wait of the program: {resolve, timer}
  var held = {};      // codes of the keys held down, released when the page loses the focus

  function say(text) {
    page.messages.push(text);
    if (page.messages.length > 50) page.messages.shift();
    if (note) note.textContent = page.messages.slice(-6).join('\n');
  }

  // The 4:3 fit of the screen in the view, as the window fits it (screen_fit).
  function fit(width, height) {
    var at = Module._web_fit(width, height) >> 2;
    return {factor: HEAP32[at], x: HEAP32[at + 1], y: HEAP32[at + 2], width: HEAP32[at + 3],
            height: HEAP32[at + 4]};
  }

  function layout() {
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(view.clientWidth * ratio));
    var h = Math.max(1, Math.round(view.clientHeight * ratio));
    if (view.width !== w || view.height !== h) { view.width = w; view.height = h; }
    viewCtx.fillStyle = '#000';
    viewCtx.fillRect(0, 0, view.width, view.height);
    placed = null;
    draw();
  }

  // The screen drawn on the view: spread to 4:3 and across at the whole factor, sharp; where the
  // fit is smaller, that picture reduced smoothly. The screen is opaque and covers its place, so
  // a frame draws that place alone: the border stays as layout() left it.
  function draw() {
    if (!page.ready) return;
    if (!placed) placed = fit(view.width, view.height);
    var f = placed;
    var sw = 720 * f.factor, sh = 540 * f.factor;
    if (sw === f.width && sh === f.height) {
      viewCtx.imageSmoothingEnabled = false;
      viewCtx.drawImage(screen, f.x, f.y, f.width, f.height);
      return;
    }
    if (sharp.width !== sw || sharp.height !== sh) { sharp.width = sw; sharp.height = sh; }
    sharpCtx.imageSmoothingEnabled = false;
    sharpCtx.drawImage(screen, 0, 0, sw, sh);
    viewCtx.imageSmoothingEnabled = true;
    viewCtx.imageSmoothingQuality = 'high';
    viewCtx.drawImage(sharp, f.x, f.y, f.width, f.height);
  }

  // The program's frame: its pixels on the screen canvas, then on the view. The pixels are read
  // where the program keeps them, through one ImageData over its memory, made again only when
  // the frame's place or size changes or the memory grew (which gives it a new buffer).
  var imageBuffer = null, imageAt = 0;
  Module.lumarockShow = function (at, width, height, started) {
    var now = performance.now(), start = started || now;
    if (screen.width !== width || screen.height !== height) {
      screen.width = width; screen.height = height;
      imageData = null;
    }
    if (!imageData || imageBuffer !== HEAPU8.buffer || imageAt !== at) {
      imageData = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, at, width * height * 4),
                                width, height);
      imageBuffer = HEAPU8.buffer;
      imageAt = at;
    }
    screenCtx.putImageData(imageData, 0, 0);
    draw();
    var ms = performance.now() - start;
    page.stats.shown++;
    page.stats.showMs += ms;
    page.stats.lastShowMs = ms;
    if (page.stats.showTimes.length < 100000) {
      page.stats.showTimes.push(ms);
      page.stats.drawTimes.push(started ? now - started : 0); // the program's part: the pixels
    }
    if (!page.stats.firstShownAt) page.stats.firstShownAt = performance.now();
  };

  // The program's wait: back to the browser until the deadline, or the next key. A wait of no
  // time still lets the page run (a message, not a timer, so that it costs no delay).
  var channel = new MessageChannel();
  var immediate = [];
  channel.port1.onmessage = function () { var f = immediate.shift(); if (f) f(); };
  Module.lumarockWait = function (ms) {
    return new Promise(function (resolve) {
      var me = {resolve: null, timer: 0};
      // Ends this wait alone: a timer or message of an earlier wait that a key ended finds
      // another wait under way, and leaves it.
      me.resolve = function () {
        if (waiting !== me) return;
        if (me.timer) clearTimeout(me.timer);
        waiting = null;
        page.stats.wakeups++;
        resolve();
      };
      waiting = me;
      // The longest timer browsers keep is 2^31 - 1 ms; a wait for longer ends at a key.
      if (ms < 1) { immediate.push(me.resolve); channel.port2.postMessage(0); }
      else if (ms < 2147483647) me.timer = setTimeout(me.resolve, ms);
    });
  };
  function wake() { if (waiting) waiting.resolve(); }

  function mods(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
           (e.getModifierState && e.getModifierState('NumLock') ? 8 : 0) |
           (e.getModifierState && e.getModifierState('CapsLock') ? 16 : 0);
  }

  // Calls f with the string in the program's memory, as its C string.
  function withString(s, f) {
    var size = Module.lengthBytesUTF8(s) + 1, ptr = Module._malloc(size);
    Module.stringToUTF8(s, ptr, size);
    try { return f(ptr); } finally { Module._free(ptr); }
  }

  function key(down, code, m) {
    var taken = withString(code, function (c) { return Module._web_key(down ? 1 : 0, c, m); });
    if (taken) wake();
    return taken;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (view.requestFullscreen) view.requestFullscreen().catch(function () {});
  }

  function keyDown(e) {
    if (e.code === 'Enter' && e.altKey) { e.preventDefault(); toggleFullscreen(); return; }
    if (!page.running) return;
    e.preventDefault();
    if (e.ctrlKey && !e.altKey && (e.code === 'KeyC' || e.code === 'Pause')) {
      if (!e.repeat) { Module._web_break(); wake(); }
      return;
    }
    if (e.repeat) return; // the Machine's keyboard makes the repeats
    if (key(true, e.code, mods(e))) held[e.code] = true;
  }

  function keyUp(e) {
    if (!page.running) return;
    e.preventDefault();
    delete held[e.code];
    key(false, e.code, mods(e));
  }

  function releaseAll() {
    if (!page.running) return;
    Object.keys(held).forEach(function (code) { key(false, code, 0); });
    held = {};
  }

  // ---- the files ----------------------------------------------------------------------------

  function lower(name) { return name.toLowerCase(); }
  function isZip(name) { return /\.zip$/i.test(name); }
  function isTarGz(name) { return /\.(tar\.gz|tgz)$/i.test(name); }
  function isOtherPack(name) {
    return /\.(rar|arj|lzh|lha|7z|ace|zoo|arc|pak|tar|tar\.bz2|tbz2?|tar\.xz|txz|tar\.zst|cab)$/i.test(name);
  }

  // The bytes of a member inflated by the browser, stopping at the bound.
  async function inflate(bytes, format, bound) {
    var stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream(format));
    var reader = stream.getReader(), parts = [], total = 0;
    for (;;) {
      var r = await reader.read();
      if (r.done) break;
      total += r.value.length;
      if (total > bound) { reader.cancel().catch(function () {}); throw new Error('larger than ' + (bound >> 20) + ' MiB unpacked'); }
      parts.push(r.value);
    }
    var out = new Uint8Array(total), at = 0;
    parts.forEach(function (p) { out.set(p, at); at += p.length; });
    return out;
  }

  function cp437Name(bytes) {
    var ptr = Module._malloc(bytes.length + 1);
    HEAPU8.set(bytes, ptr);
    HEAPU8[ptr + bytes.length] = 0;
    var s = Module.UTF8ToString(Module._web_cp437_name(ptr, bytes.length));
    Module._free(ptr);
    return s;
  }

  // The members of a ZIP pack: [{path, bytes}] and its folders, within the bounds.
  async function unzip(bytes, label, depth, out) {
    var dv = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var end = -1;
    for (var i = bytes.length - 22; i >= Math.max(0, bytes.length - 65557); --i)
      if (dv.getUint32(i, true) === 0x06054b50) { end = i; break; }
    if (end < 0) throw new Error('not a ZIP pack (no central directory)');
    var count = dv.getUint16(end + 10, true), cdOffset = dv.getUint32(end + 16, true);
    if (count === 0xFFFF || cdOffset === 0xFFFFFFFF) throw new Error('a ZIP64 pack, not readable in the page');
    var at = cdOffset, listed = 0, taken = 0;
    for (var n = 0; n < count; ++n) {
      if (at + 46 > bytes.length || dv.getUint32(at, true) !== 0x02014b50) throw new Error('a broken central directory');
      var flags = dv.getUint16(at + 8, true), method = dv.getUint16(at + 10, true);
      var csize = dv.getUint32(at + 20, true), usize = dv.getUint32(at + 24, true);
      var nlen = dv.getUint16(at + 28, true), xlen = dv.getUint16(at + 30, true), clen = dv.getUint16(at + 32, true);
      var local = dv.getUint32(at + 42, true);
      var raw = bytes.subarray(at + 46, at + 46 + nlen);
      at += 46 + nlen + xlen + clen;
      if (taken >= lumarockLimits.members) { say(label + ': only the first ' + lumarockLimits.members + ' members are listed'); break; }
      if (nlen > lumarockLimits.pathBytes) continue;
      var name = (flags & 0x800) ? new TextDecoder().decode(raw) : cp437Name(raw);
      ++taken;
      if (/\/$/.test(name)) { out.folders.push(label + '/' + name); continue; }
      if (flags & 1) { say(label + '/' + name + ': encrypted, left out'); continue; }
      if (usize > lumarockLimits.memberBytes) { say(label + '/' + name + ': over ' + (lumarockLimits.memberBytes >> 20) + ' MiB, left out'); continue; }
      if (local + 30 > bytes.length || dv.getUint32(local, true) !== 0x04034b50) { say(label + '/' + name + ': broken, left out'); continue; }
      var start = local + 30 + dv.getUint16(local + 26, true) + dv.getUint16(local + 28, true);
      if (start + csize > bytes.length) { say(label + '/' + name + ': cut short, left out'); continue; }
      var data = bytes.subarray(start, start + csize), file;
      try {
        if (method === 0) file = data.slice();
        else if (method === 8) file = await inflate(data, 'deflate-raw', Math.min(lumarockLimits.memberBytes, usize || lumarockLimits.memberBytes));
        else { say(label + '/' + name + ': packed in a way the page does not unpack, left out'); continue; }
      } catch (e) { say(label + '/' + name + ': ' + e.message + ', left out'); continue; }
      listed += file.length;
      if (listed > lumarockLimits.listedBytes) { say(label + ': over ' + (lumarockLimits.listedBytes >> 20) + ' MiB unpacked, the rest left out'); break; }
      await takeFile(label + '/' + name, file, depth, out);
    }
  }

  // The members of a tar.gz pack.
  async function untargz(bytes, label, depth, out) {
    var tar = await inflate(bytes, 'gzip', lumarockLimits.listedBytes);
    var at = 0, taken = 0, longName = null;
    while (at + 512 <= tar.length) {
      var header = tar.subarray(at, at + 512);
      if (header.every(function (b) { return b === 0; })) break;
      var text = function (o, l) { var s = header.subarray(o, o + l), z = s.indexOf(0); return new TextDecoder().decode(z < 0 ? s : s.subarray(0, z)); };
      var size = parseInt(text(124, 12).trim() || '0', 8);
      if (!(size >= 0)) throw new Error('a broken tar header');
      var type = String.fromCharCode(header[156] || 48);
      var name = longName || ((text(345, 155) ? text(345, 155) + '/' : '') + text(0, 100));
      longName = null;
      var body = tar.subarray(at + 512, at + 512 + size);
      at += 512 + Math.ceil(size / 512) * 512;
      if (type === 'L') { longName = new TextDecoder().decode(body).replace(/\0.*$/, ''); continue; }
      if (taken >= lumarockLimits.members) { say(label + ': only the first ' + lumarockLimits.members + ' members are listed'); break; }
      ++taken;
      if (type === '5') { out.folders.push(label + '/' + name); continue; }
      if (type !== '0' && type !== '7') continue;
      if (size > lumarockLimits.memberBytes) { say(label + '/' + name + ': over ' + (lumarockLimits.memberBytes >> 20) + ' MiB, left out'); continue; }
      await takeFile(label + '/' + name, body.slice(), depth, out);
    }
  }

  // A file for the drive: a pack opened as a folder of its own name (up to the depth), anything
  // else as it is.
  async function takeFile(path, bytes, depth, out) {
    var name = path.replace(/.*\//, '');
    if ((isZip(name) || isTarGz(name)) && depth < lumarockLimits.depth) {
      try {
        var inner = {files: [], folders: []};
        if (isZip(name)) await unzip(bytes, path, depth + 1, inner);
        else await untargz(bytes, path, depth + 1, inner);
        out.folders.push(path);
        out.folders.push.apply(out.folders, inner.folders);
        inner.files.forEach(function (f) { out.files.push(f); });
        return;
      } catch (e) {
        say(path + ': ' + e.message + '; kept as a file');
      }
    } else if (isOtherPack(name)) {
      say(path + ': packs of this kind are not readable in the page (ZIP and tar.gz are)');
    }
    out.files.push({path: path, bytes: bytes});
  }

  // What was dropped or chosen: File objects with their paths, folders, and folders that could
  // not be read.
  async function readEntry(entry, path, found) {
    if (found.count > lumarockLimits.members) return;
    if (entry.isFile) {
      await new Promise(function (resolve) {
        entry.file(function (file) { found.files.push({path: path, file: file}); ++found.count; resolve(); },
                   function () { say(path + ': the browser would not read this file'); resolve(); });
      });
      return;
    }
    found.folders.push(path);
    ++found.count;
    var reader = entry.createReader();
    for (;;) {
      var batch = await new Promise(function (resolve) {
        reader.readEntries(resolve, function () { resolve(null); });
      });
      if (batch === null) {
        found.unreadable.push(path);
        say(path + ': the browser would not read this folder');
        return;
      }
      if (!batch.length) return;
      for (var i = 0; i < batch.length; ++i) await readEntry(batch[i], path + '/' + batch[i].name, found);
    }
  }

  function addFile(path, bytes) {
    var ptr = Module._malloc(Math.max(1, bytes.length));
    if (!ptr) return false;
    HEAPU8.set(bytes, ptr);
    var ok = withString(path, function (p) { return Module._web_add_file(p, ptr, bytes.length); });
    Module._free(ptr);
    return ok;
  }

  // Everything found goes onto the drive, packs unpacked, within the bounds; then a run starts.
  async function take(found) {
    say('Reading ' + found.files.length + ' file' + (found.files.length === 1 ? '' : 's') + '…');
    if (page.running) await stopRun();
    var out = {files: [], folders: found.folders.slice()};
    var lastNote = performance.now();
    for (var i = 0; i < found.files.length; ++i) {
      var f = found.files[i];
      if (performance.now() - lastNote > 200) {
        note.textContent = 'Reading ' + (i + 1) + ' of ' + found.files.length + ' files…';
        lastNote = performance.now();
      }
      if (f.file.size > lumarockLimits.memberBytes) {
        say(f.path + ': over ' + (lumarockLimits.memberBytes >> 20) + ' MiB, left out');
        continue;
      }
      var bytes;
      try { bytes = new Uint8Array(await f.file.arrayBuffer()); }
      catch (e) { say(f.path + ': the browser would not read this file'); continue; }
      await takeFile(f.path, bytes, 0, out);
    }
    out.folders.forEach(function (p) { withString(p, function (c) { Module._web_add_folder(c, 0); }); });
    found.unreadable.forEach(function (p) { withString(p, function (c) { Module._web_add_folder(c, 1); }); });
    var added = 0, full = false;
    for (var j = 0; j < out.files.length; ++j) {
      var file = out.files[j];
      if (Module._web_entries() >= lumarockLimits.members ||
          page.held + file.bytes.length > lumarockLimits.heldBytes) { full = true; break; }
      if (addFile(file.path, file.bytes)) { page.held += file.bytes.length; ++added; }
    }
    if (full) say('The drive is full (' + lumarockLimits.members + ' entries or ' + (lumarockLimits.heldBytes >> 20) + ' MiB): the rest is left out');
    page.entries = Module._web_entries();
    say(added + ' file' + (added === 1 ? '' : 's') + ' on drive C:');
    start();
  }

  function filesOfPicker(input) {
    var found = {files: [], folders: [], unreadable: [], count: 0};
    Array.prototype.forEach.call(input.files, function (file) {
      found.files.push({path: file.webkitRelativePath || file.name, file: file});
    });
    input.value = '';
    return found;
  }

  // The files and folders of a drop, as the browser's entries.
  async function dropEntries(entries) {
    var found = {files: [], folders: [], unreadable: [], count: 0};
    for (var i = 0; i < entries.length; ++i) await readEntry(entries[i], entries[i].name, found);
    if (found.count > lumarockLimits.members) say('Over ' + lumarockLimits.members + ' files dropped: the rest is left out');
    await take(found);
  }

  async function drop(e) {
    e.preventDefault();
    var items = e.dataTransfer.items ? Array.prototype.slice.call(e.dataTransfer.items) : [];
    var entries = items.map(function (it) { return it.webkitGetAsEntry ? it.webkitGetAsEntry() : null; });
    if (entries.length && entries.every(function (x) { return x; })) return dropEntries(entries);
    var found = {files: [], folders: [], unreadable: [], count: 0};
    Array.prototype.forEach.call(e.dataTransfer.files, function (file) {
      found.files.push({path: file.name, file: file});
    });
    await take(found);
  }

  // ---- the runs -----------------------------------------------------------------------------

  var runDone = null;

  function stopRun() {
    return new Promise(function (resolve) {
      runDone = resolve;
      Module._web_break();
      wake();
    });
  }

  function start() {
    if (page.running || !page.ready) return;
    page.running = true;
    page.ended = false;
    page.exitCode = null;
    again.hidden = true;
    panel.classList.add('running');
    view.focus();
    var run = Module.ccall('web_run', 'number', ['number'], [page.extended ? 1 : 0], {async: true});
    Promise.resolve(run).then(function (code) {
      page.running = false;
      page.ended = true;
      page.exitCode = code;
      held = {};
      var report = Module.UTF8ToString(Module._web_report());
      panel.classList.remove('running');
      if (runDone) { var d = runDone; runDone = null; d(); return; }
      if (report) say(report);
      else if (code === 255) say('The program was ended (Ctrl-Break).');
      else say('Lumarock has ended.');
      again.hidden = false;
      again.focus();
    });
  }

  function build() {
    var style = document.createElement('style');
    style.textContent =
      'html,body{margin:0;height:100%;background:#000;color:#aaa;font:14px monospace;overflow:hidden}' +
      '#lumarock-view{position:fixed;inset:0;width:100%;height:100%;outline:none}' +
      '#lumarock-panel{position:fixed;left:0;right:0;bottom:0;padding:6px 10px;background:rgba(0,0,0,.8);white-space:pre-wrap}' +
      '#lumarock-panel.running #lumarock-help{display:none}' +
      '#lumarock-panel button,#lumarock-panel label{margin-right:12px;font:inherit}' +
      'body.dragging #lumarock-view{outline:3px dashed #55f;outline-offset:-6px}';
    document.head.appendChild(style);
    Array.prototype.slice.call(document.body.childNodes).forEach(function (n) { document.body.removeChild(n); });
    screen = document.createElement('canvas');
    screen.id = 'lumarock-screen';
    screen.width = 720; screen.height = 400;
    screenCtx = screen.getContext('2d');
    sharp = document.createElement('canvas');
    sharpCtx = sharp.getContext('2d');
    view = document.createElement('canvas');
    view.id = 'lumarock-view';
    view.tabIndex = 0;
    viewCtx = view.getContext('2d');
    document.body.appendChild(view);
    panel = document.createElement('div');
    panel.id = 'lumarock-panel';
    panel.innerHTML =
      '<div id="lumarock-help">Lumarock: drop ANSI-art files, folders or ZIP packs on the page, or ' +
      '<button id="lumarock-files">choose files</button><button id="lumarock-folder">choose a folder</button>' +
      '<label><input type="checkbox" id="lumarock-extended"> extended view</label>' +
      '<button id="lumarock-again" hidden>Start again</button>' +
      ' Nothing leaves this page. Alt+Enter or a double-click: full screen.</div><div id="lumarock-note"></div>';
    document.body.appendChild(panel);
    note = document.getElementById('lumarock-note');
    again = document.getElementById('lumarock-again');
    extendedBox = document.getElementById('lumarock-extended');
    picker = document.createElement('input');
    picker.type = 'file'; picker.multiple = true; picker.hidden = true; picker.id = 'lumarock-picker';
    folderPicker = document.createElement('input');
    folderPicker.type = 'file'; folderPicker.webkitdirectory = true; folderPicker.hidden = true;
    document.body.appendChild(picker);
    document.body.appendChild(folderPicker);
    page.extended = new URLSearchParams(location.search).has('extended');
    extendedBox.checked = page.extended;
    // The switch applies at once: a run under way starts again in the other view.
    extendedBox.addEventListener('change', function () {
      page.extended = extendedBox.checked;
      if (page.running) stopRun().then(start);
    });
    document.getElementById('lumarock-files').addEventListener('click', function () { picker.click(); });
    document.getElementById('lumarock-folder').addEventListener('click', function () { folderPicker.click(); });
    picker.addEventListener('change', function () { take(filesOfPicker(picker)); });
    folderPicker.addEventListener('change', function () { take(filesOfPicker(folderPicker)); });
    again.addEventListener('click', start);
    window.addEventListener('dragover', function (e) { e.preventDefault(); document.body.classList.add('dragging'); });
    window.addEventListener('dragleave', function () { document.body.classList.remove('dragging'); });
    window.addEventListener('drop', function (e) { document.body.classList.remove('dragging'); drop(e); });
    window.addEventListener('keydown', keyDown);
    window.addEventListener('keyup', keyUp);
    window.addEventListener('blur', releaseAll);
    window.addEventListener('resize', layout);
    document.addEventListener('fullscreenchange', layout);
    view.addEventListener('dblclick', toggleFullscreen);
    layout();
  }

  Module.onRuntimeInitialized = function () {
    page.ready = true;
    page.stats.readyAt = performance.now();
    start();
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', build);
  else build();
  page.text = function () {
    return Module.UTF8ToString(Module._web_screen_text());
  };
  page.attributes = function () {
    return Module.UTF8ToString(Module._web_screen_attributes());
  };
  page.topLine = function () { return Module._web_top_line(); };
  page.dropEntries = dropEntries;
  page.screenCanvas = function () { return screen; };
  page.fit = fit;
  return page;
})();
window.lumarock = lumarockPage;
