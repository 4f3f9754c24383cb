// Places: the program says where each shown wait stands; the page keeps the places of the
// screens passed and goes to one by starting a new instance of the program there (Back,
// Forward, the browser's history, the contents).

// At each shown wait the program says where it stands (its place, a key script that replays
// a new run to that wait: "{Replay 3}{Enter}A"). The page keeps the places of the screens
// passed (trail[wait]), and goes to one by stopping the program and making a new instance
// that replays to it: Back, Forward, the browser's Back and Forward, the contents, links and
// the place kept for the next visit all go so.
var createRotavex = null;  // the program's factory, once its script is here
var compiled = null;       // the served program, compiled once (WebAssembly.Module)
var instantiate = null;    // makes each instance of it
var current = null;        // the config of the instance running
var trail = [];            // trail[wait]: {wait, keys, firstLine, title, section, accepts,
                           // choices, thumb, shot (its picture not yet made a PNG)}
var place = null;          // the place shown now (trail[place.wait])
var arrival = null;        // how the next place reached is entered in the history: 'push' or
                           // 'replace' after a go; null: the reader came by a key
var depth = 0;             // the history entry's depth (0: the page as opened)
var entries = [];          // entries[depth]: the place of each entry this page made
var runSpeed = speed;      // the speed the next run starts at: the player's last choice
var kPlaceSetting = 'rotavex.place';
state.place = null;        // what the checks read: the place shown, the trail's length,
state.goes = 0;            // how many times the page went to a place, and when it last did
state.goneMs = null;
state.placeMs = null;      // page time of the last place reached

// The options of a run that goes to `keys`: the address's, without its keys and replay, with
// the player's speed.
function ownOption(o) { return !/^(keys|replay|speed)$/i.test(o[0]); }
function argsAt(keys) {
  var out = runSpeed !== null ? ['--speed=' + runSpeed] : [];
  query.forEach(function(o) {
    if (ownOption(o)) out.push('--' + o[0] + '=' + o[1]);
    else if (/^speed$/i.test(o[0]) && runSpeed === null) out.push('--speed=' + o[1]);
  });
  out.push('--keys=' + keys);
  return out;
}
// The address that opens at `keys`: this page's, its other options kept.
function linkTo(keys) {
  var url = new URL(opened);
  var q = query.filter(function(o) { return !/^(keys|replay)$/i.test(o[0]); });
  q.push(['keys', keys]);
  url.search = new URLSearchParams(q).toString();
  url.hash = '';
  return url.href;
}

// Stops the program where it stands (it never wakes again, and its key handler goes) and
// starts a new one that replays to `keys`. `how`: how the place is entered in the history.
function goTo(keys, how) {
  if (!createRotavex || state.state === 'loading' || state.state === 'failed') return;
  var old = current;
  if (old) {
    old.rotavexStopped = true;
    if (old._rotavex_web_stop) old._rotavex_web_stop();
    if (old.rotavexChannel) old.rotavexChannel.port1.onmessage = null;
  }
  arrival = how;
  state.goes++;
  state.goneMs = performance.now();
  state.output = '';
  text.textContent = '';
  state.exitCode = null;
  delete body.dataset.exitCode;
  state.state = 'running';
  status.textContent = hint;
  started = true;
  full.textContent = 'Full screen';
  full.title = 'Full screen (Esc leaves it)';
  linkField.hidden = true;
  // window.Module is the config of the instance running, for the console and the checks.
  window.Module = current = config(argsAt(keys));
  state.args = current.arguments;
  createRotavex(current);
}
function start() {
  if (typeof window.createRotavex !== 'function') return notLoaded('its script did not arrive');
  createRotavex = window.createRotavex;
  window.Module = current = config(args);
  createRotavex(current);
}

// A small picture of the screen as shown, for the contents: a copy of the canvas when the
// screen is shown, made into a PNG (thumbOf) only when the contents first lists it, so that a
// run that never opens the contents spends no time compressing pictures.
function thumbnail() {
  if (!state.mode) return null;
  var shot = document.createElement('canvas');
  shot.width = 128;
  shot.height = 96;
  var c = shot.getContext('2d');
  c.imageSmoothingEnabled = true;
  c.drawImage(canvas, 0, 0, 128, 96);
  return shot;
}
// The place's small picture as an image address ('' when there is none).
function thumbOf(p) {
  if (p.shot) {
    p.thumb = p.shot.toDataURL('image/png');
    p.shot = null;
  }
  return p.thumb;
}

function historyState(p) { return {rotavex: 1, wait: p.wait, keys: p.keys, depth: depth}; }
function placeReached(info) {
  var entry = {wait: info.wait, keys: info.keys, firstLine: info.firstLine, title: info.title || '',
               section: info.section || '', accepts: info.accepts, choices: info.choices, thumb: ''};
  var known = trail[info.wait];
  // A place the reader comes to whose keys are not those of the screen Back undid ends what
  // Forward would go through.
  if (!known || known.keys !== info.keys) trail.length = info.wait + 1;
  trail[info.wait] = entry;
  var first = place === null;
  place = entry;
  state.place = {wait: entry.wait, keys: entry.keys, trail: trail.length - 1};
  state.placeMs = performance.now();
  // One history entry per screen the reader moved to (by a key, Forward, the contents); the
  // screens replayed to by Back and the browser's own moves replace theirs. The first is the
  // page as opened, so the browser's Back from it leaves the page.
  try {
    if (first && arrival === null) {
      depth = history.state && history.state.rotavex ? history.state.depth : 0;
      history.replaceState(historyState(entry), '', location.href);
    } else if (arrival === 'replace') {
      history.replaceState(historyState(entry), '', depth === 0 ? opened : linkTo(entry.keys));
    } else {
      depth++;
      entries.length = depth;
      history.pushState(historyState(entry), '', linkTo(entry.keys));
    }
    entries[depth] = entry.keys;
  } catch (e) {}
  arrival = null;
  keepPlace(entry);
  var noBack = String(!trail[entry.wait - 1]);
  backKey.setAttribute('aria-disabled', noBack);
  barBack.setAttribute('aria-disabled', noBack);
  continueButton.hidden = !(entry.wait === 1 && kept !== null && kept.keys !== entry.keys);
  // A line said on the bar (a kept place refused) stays for its screen; the next has the hint.
  if (!first && state.state === 'running') status.textContent = hint;
  if (contents.open) fillContents();
}

// Back: the wait before this one (the screen the reader saw there, as it began); once the
// program has ended, the last screen. The browser's own Back when its entry before is that
// place, so that its history stays the page's.
function goBack() {
  if (!place) return;
  var to = state.state === 'ended' ? place : trail[place.wait - 1];
  if (!to) {
    notice(place.wait === 1 ? 'nothing before this screen: it is the first'
                            : 'nothing to go back to: the page was opened at this screen');
    return;
  }
  if (depth > 0 && entries[depth - 1] === to.keys && state.state !== 'ended') history.back();
  else goTo(to.keys, 'replace');
}
// Forward: again through what Back undid.
function goForward() {
  if (!place) return;
  var to = state.state !== 'ended' && trail[place.wait + 1];
  if (!to) {
    notice('nothing to go forward to: Forward retraces only what Back undid');
    return;
  }
  if (entries[depth + 1] === to.keys) history.forward();
  else goTo(to.keys, 'push');
}
window.addEventListener('popstate', function(e) {
  var st = e.state;
  if (!st || !st.rotavex) return;
  depth = st.depth;
  if (place && st.keys === place.keys && state.state === 'running') return;
  goTo(st.keys, 'replace');
});
function playerControl(which) {
  if (which === 'back') goBack();
  else if (which === 'forward') goForward();
  else if (which === 'contents') toggleContents();
}
// With no program to hear them (before it starts, after its end), the page takes the keys of
// Back, Forward and the contents itself.
window.addEventListener('keydown', function(e) {
  if (contents.open || state.state === 'running' || e.metaKey) return;
  var k = playerKeyOf(e);
  if (!k || !/^(back|forward|contents)$/.test(k.control)) return;
  e.preventDefault();
  if (!e.repeat) playerControl(k.control);
});
var backKey = document.getElementById('key-back');
function pageButton(b, action) {
  b.addEventListener('mousedown', function(e) { e.preventDefault(); });
  b.addEventListener('click', function() { action(); });
}
pageButton(backKey, goBack);
var barBack = button('bar-back', goBack);

