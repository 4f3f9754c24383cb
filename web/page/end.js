// How the program ended, in plain words by its exit code, and what the page says when its
// files did not load.

// How the program ended, for the reader, by its exit code (the README's "Exit codes"): what
// happened, then what to do. The code itself is left to window.rotavex.exitCode and the
// body's data-exit-code.
function ending(code) {
  var again = 'To read it again, press Start again.';
  switch (code) {
    case 0: return ['The essay has ended.', again];
    case 1: return ['The essay could not set up its graphics.',
                    'It draws on VGA, EGA or CGA: leave adapter out of the address or set it ' +
                    'to vga, ega or cga, then press Start again.'];
    case 2: return ['An option in the address could not be used.',
                    again !== null ? 'The lines above say which: press Start again to leave it out.'
                                   : 'The lines above say which: correct it or leave it out, then press Start again.'];
    case 203: return ['There is not enough memory for the essay\'s pictures.',
                      'Leave heap out of the address (16 MiB) or make it larger, then press Start again.'];
    case 3: return ['The essay stopped: it was stuck.', again];
    default: return ['The essay stopped unexpectedly.', again];
  }
}

// The page's files did not load, so the program cannot start: the page says so in plain
// words (on the bar, the text screen and to a screen reader) and offers to load it again with
// a button that, with nothing else to type at, takes the keyboard.
function notLoaded(what) {
  if (state.state !== 'loading') return;
  state.state = 'failed';
  var lines = ['ROTAVEX could not be loaded: ' + what + '.',
               'Check the network connection, then press Try again.'];
  status.textContent = lines[0];
  text.textContent = lines.join('\n') + '\n';
  showWords(lines);
  full.textContent = 'Try again';
  full.title = 'Load the page again';
  full.removeAttribute('tabindex');
  full.focus();
  started = false;
}

