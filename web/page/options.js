// The page's options from its address, passed to the program as its own options, the settings
// kept in the browser's storage, and window.rotavex, what the page and its checks can read.

// The speed the player last chose (the strip's Slower and Faster, Ctrl+F11 and Ctrl+F12) is
// kept in the browser's local storage and used when the address gives none. The storage may
// be refused (a private window, a page opened from a file in some browsers) or hold what
// another page or an older build put there: then nothing is kept, or the value is not used.
var kSpeedSetting = 'rotavex.speed';
function setting(name) {
  try { return localStorage.getItem(name); } catch (e) { return null; }
}
function keepSetting(name, value) {
  try { localStorage.setItem(name, value); } catch (e) {}
}
// A first visit: nothing of the page's is kept in the storage yet (or the storage is refused,
// so nothing ever is).
var firstVisit = (function() {
  try {
    for (var i = 0; i < localStorage.length; ++i)
      if (/^rotavex\./.test(localStorage.key(i))) return false;
  } catch (e) {}
  return true;
})();
// A speed the program takes: max, or a number from 0.01 to 1000000 as the player's steps give.
function keptSpeed() {
  var v = setting(kSpeedSetting);
  if (v === 'max') return v;
  if (v !== null && /^[0-9]{1,7}(\.[0-9]{1,8})?$/.test(v) && +v >= 0.01 && +v <= 1000000) return v;
  return null;
}

// Page options come from the query: ?adapter=ega&speed=max&keys={Enter}E (docs/web.md).
// Each becomes the program's option of the same name, which checks them and names the page's
// options when one is not among them.
var query = [];   // the address's options: [name, value] in their order
new URLSearchParams(location.search).forEach(function(value, name) { query.push([name, value]); });
var args = query.map(function(option) { return '--' + option[0] + '=' + option[1]; });
// An option in the address wins over the kept one (names are taken in any case).
var speed = query.some(function(option) { return option[0].toLowerCase() === 'speed'; }) ? null : keptSpeed();
if (speed !== null) args.unshift('--speed=' + speed);

// The option of the address the program refused (exit code 2), by the line that names it, as
// platform/config/options.cpp writes it: "invalid value 'V' for NAME in the address: ...",
// "unknown page option 'NAME'" or "option NAME takes no value", with control characters as
// \xNN. The program stops at the first option it cannot use, so that is the first one of
// that name (and value). -1: none is named.
function escaped(t) {
  return t.replace(/[\x00-\x1f\x7f]/g, function(c) {
    return '\\x' + ('0' + c.charCodeAt(0).toString(16).toUpperCase()).slice(-2);
  });
}
function refusedOption(output) {
  var m, named;
  if ((m = /^rotavex: invalid value '(.*)' for ([a-z]+) in the address: /m.exec(output)))
    named = function(o) { return o[0].toLowerCase() === m[2] && escaped(o[1]) === m[1]; };
  else if ((m = /^rotavex: unknown page option '(.*)'$/m.exec(output)))
    named = function(o) { return escaped(o[0]) === m[1]; };
  else if ((m = /^rotavex: option ([a-z]+) takes no value/m.exec(output)))
    named = function(o) { return o[0].toLowerCase() === m[1]; };
  else
    return -1;
  for (var i = 0; i < query.length; ++i) if (named(query[i])) return i;
  return -1;
}
// This page's address without its option `skip`, the others kept in their order.
function addressWithout(skip) {
  var url = new URL(location.href);
  url.search = new URLSearchParams(query.filter(function(o, i) { return i !== skip; })).toString();
  return url.href;
}

// What the page and its checks can read: window.rotavex.
var state = window.rotavex = {
  state: 'loading',      // loading, running, ended; failed: its files did not load;
                         // file: opened from a file, cannot start
  files: null,           // [script, program] of the served page (rotavex.html has none)
  mode: null,            // [width, height] while a graphics mode is set
  presents: 0,           // screens put into the canvas (only changed ones are)
  firstPresentMs: null,  // page time of the first one
  lastPresentMs: null,
  presentTimes: [],      // page time of each (the first 100000)
  exitCode: null,
  output: '',            // what the program wrote to the text screen
  texts: [],             // the words of the screen: the latest wait's new texts
  args: args,
  again: null            // the address Start again opens, when it is not this one
};

function say(line) {
  state.output += line + '\n';
  text.textContent += line + '\n';
}

