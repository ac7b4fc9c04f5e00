// Plays the page's movie in the player and hands the movie's FSCommands to the reader as
// notifications of its topic. The movie sends its link text as the FSCommand's arguments
// (or as the command when it gives none). The page's own words never run as script: the
// start text only chooses between playing and stopping.
(function () {
  "use strict";
  var kObserve = "http://www.vastoria.example/observe?topic=JQTOPIC&";
  var player = null;
  var api = null;
  var movieUrl = "";
  var scale = 100;
  var panX = 0;
  var panY = 0;
  var background = null;
  var variables = "";
  var movieWidth = 0;
  var movieHeight = 0;
  // The frame the shown page was written at (-1: none).
  var writtenFrame = -1;
  // A page written at a size is a printed page.
  var printed = false;
  // The loads and plays asked for: a movie is stilled only for the last of them.
  var asked = 0;

  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.config = {
    polyfills: false,
    autoplay: "on",
    // The canvas: the player's first choice, its wgpu renderer, now and then fails to build
    // its shaders in this engine (a validation panic), and the movie then never draws nor
    // hears the pointer. Its WebGL renderer makes a context for every movie's instance,
    // which takes a good part of a movie's start, and the engine keeps only so many of
    // them, dropping the oldest. The canvas draws the same movies, and lets the page read a
    // printed movie's frame back.
    preferredRenderer: "canvas",
    unmuteOverlay: "hidden",
    splashScreen: false,
    contextMenu: "off",
    openUrlMode: "deny",
    warnOnUnsupportedContent: false,
    showSwfDownload: false,
    // A movie's FSCommands reach the page only with script access; the movies are the
    // reader's own, served from its folders, and the page opens no address itself.
    allowScriptAccess: true,
    // A hidden page's movie is paused: the player's background ticker is a worker loaded
    // from a blob address, which pages of the reader's scheme may not load, and a player
    // waiting for its ticks never draws again.
    backgroundExecutionMode: "none",
    logLevel: "error"
  };

  // The reader's texts are Windows-1252: each character below 256 is one escaped byte.
  function escapeBytes(text) {
    var out = "";
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      if (c >= 256)
        continue;
      if ((c >= 48 && c <= 57) || (c >= 65 && c <= 90) || (c >= 97 && c <= 122))
        out += text.charAt(i);
      else
        out += "%" + (c < 16 ? "0" : "") + c.toString(16).toUpperCase();
    }
    return out;
  }

  function notify(command, args) {
    var link = args !== undefined && args !== null && String(args) !== "" ? String(args) : String(command);
    if (link === "")
      return;
    window.location.href = kObserve + escapeBytes(link);
  }

  function number(text) {
    return /^-?[0-9]+$/.test(text || "") ? parseInt(text, 10) : 0;
  }

  // What a page written for a movie says of it: this page's own at its start, or a new
  // page's when its movie is given to the player already running here.
  function settingsOf(doc) {
    var holder = doc.getElementById("movie");
    var embed = holder ? holder.getElementsByTagName("embed")[0] : null;
    if (!embed || !doc.body)
      return null;
    var given = embed.getAttribute("data-variables") || "";
    var frame = holder.getAttribute("data-frame") || "";
    var legend = doc.getElementById("legend");
    return {
      embed: embed,
      colour: doc.body.getAttribute("data-bgcolor") || "",
      align: holder.getAttribute("data-align") || "",
      url: embed.getAttribute("src") || "",
      width: embed.getAttribute("width"),
      height: embed.getAttribute("height"),
      swfWidth: number(embed.getAttribute("data-swfwidth")),
      swfHeight: number(embed.getAttribute("data-swfheight")),
      stopped: /^stop\(\);?$/.test(holder.getAttribute("data-stop") || ""),
      // A map shown at a place: "zoompan(Z,X,Y,0)", Z the fitted size as a per cent of the
      // zoomed one, X and Y how far the zoomed map moves, in the view's pixels.
      zoompan: /^zoompan\((-?[0-9]+),(-?[0-9]+),(-?[0-9]+),(-?[0-9]+)\);?$/.exec(
        holder.getAttribute("data-stop") || ""),
      variables: given.charAt(0) === "?" ? given.substring(1) : given,
      // A page given no frame (-1, or no number) starts where the movie does.
      frame: /^[0-9]+$/.test(frame) ? parseInt(frame, 10) : -1,
      title: doc.title,
      legend: legend ? legend.textContent : ""
    };
  }

  function take(settings) {
    // The player reads only "#RRGGBB": the style would hand it back as "rgb(...)".
    background = /^#[0-9A-Fa-f]{6}$/.test(settings.colour) ? settings.colour : null;
    document.body.style.background = settings.colour;
    document.getElementById("movie").style.textAlign = settings.align;
    movieUrl = settings.url;
    writtenFrame = settings.frame;
    movieWidth = settings.swfWidth;
    movieHeight = settings.swfHeight;
    variables = settings.variables;
    player.style.width = cssLength(settings.width);
    player.style.height = cssLength(settings.height);
    fit();
    var zp = settings.zoompan;
    var z = zp ? parseInt(zp[1], 10) : 0;
    scale = z > 0 ? 10000 / z : 100;
    panX = z > 0 ? parseInt(zp[2], 10) : 0;
    panY = z > 0 ? parseInt(zp[3], 10) : 0;
    transform();
  }

  // The movie's zoom about the view's centre, then its move that brings the place there.
  function transform() {
    if (!player)
      return;
    var moved = panX !== 0 || panY !== 0 ? "translate(" + -panX + "px," + -panY + "px) " : "";
    player.style.transform = scale === 100 && !moved ? "" : moved + "scale(" + scale / 100 + ")";
  }

  // A size written as a plain number is in pixels.
  function cssLength(text) {
    return /^[0-9]+$/.test(text || "") ? text + "px" : text;
  }

  // Without its player (a folder missing from the installation) the page says so, in the
  // middle, instead of staying blank.
  function showMissingPlayer() {
    var note = document.createElement("div");
    note.id = "no-player";
    note.style.cssText = "position: fixed; left: 0; right: 0; top: 50%; margin-top: -1.2em; " +
      "text-align: center; font: bold 16px sans-serif; color: #000000;";
    note.textContent = "Le lecteur Flash de Vastoria est introuvable : cette page ne peut pas \u00eatre affich\u00e9e. " +
      "R\u00e9installez Vastoria.";
    document.body.appendChild(note);
  }

  function start() {
    var settings = settingsOf(document);
    if (settings && !window.RufflePlayer.newest)
      showMissingPlayer();
    if (!settings || !window.RufflePlayer.newest)
      return;
    // A page written for a pane fills it and never scrolls; one written at a size (the
    // printed page) flows at that size, and a view smaller than it scrolls to the rest.
    printed = !/%$/.test(settings.width || "");
    if (printed) {
      document.documentElement.classList.remove("filling");
      paperKept = new Promise(function (done) { paperDone = done; });
    }
    player = window.RufflePlayer.newest().createPlayer();
    take(settings);
    window.addEventListener("resize", fit);
    heard(player);
    settings.embed.parentNode.replaceChild(player, settings.embed);
    api = player.ruffle();
    answerAsTheEmbed();
    load(settings.stopped, settings.frame);
  }

  // The print dialog speaks to the movie as the page's first embed, through the plug-in's
  // StopPlay() and GotoFrame(): the player in use (a spare may have taken the first one's
  // place) stands in its place and answers them. The frame the page was written at is not
  // read again.
  function stopAsTheEmbed() { window.stopPlay(); }
  function gotoAsTheEmbed(frame) {
    if (frame !== writtenFrame)
      window.gotoframe(frame);
  }
  function answerAsTheEmbed() {
    Object.defineProperty(document, "embeds", {
      configurable: true,
      get: function () {
        if (!player)
          return [];
        player.StopPlay = stopAsTheEmbed;
        player.GotoFrame = gotoAsTheEmbed;
        return [player];
      }
    });
  }

  function heard(element) {
    watchFailure(element);
    element.onFSCommand = notify;
    element.addEventListener("loadedmetadata", function () {
      if (element === player)
        readAt = performance.now();
    });
  }

  // The scripts and styles a page is made of: a new page takes this one's place only
  // when it is made of the same.
  function shapeOf(doc) {
    var parts = [];
    var scripts = doc.getElementsByTagName("script");
    for (var i = 0; i < scripts.length; i++)
      parts.push(scripts[i].getAttribute("src") || scripts[i].textContent);
    var styles = doc.getElementsByTagName("style");
    for (var j = 0; j < styles.length; j++)
      parts.push(styles[j].textContent);
    return parts.join("\n");
  }

  // The movie's bytes the reader handed along with the page, until the player asks for them.
  var handed = null;

  // Another page of the reader's for another movie. Starting the player costs seconds
  // (its code is compiled anew for each page), so a page whose player runs takes the new
  // page's movie and address instead of loading it; anything else loads it whole. The
  // reader hands the page's bytes along (one character a byte): fetched, the page waits
  // for the reader, busy laying out the screen that asked for it. So does the movie's,
  // by its address, when the reader hands them too.
  window.showPage = function (url, given, movieAt, movieGiven) {
    var whole = function () { window.location.replace(url); };
    handed = typeof movieAt === "string" && typeof movieGiven === "string" ?
      { address: movieAt, bytes: movieGiven } : null;
    if (broken || !api || !player || !window.DOMParser || !window.TextDecoder ||
        (typeof given !== "string" && !window.fetch)) {
      whole();
      return;
    }
    var read = typeof given === "string" ? Promise.resolve(bytesOf(given)) :
      window.fetch(url).then(function (response) {
        if (!response.ok)
          throw new Error("no page");
        return response.arrayBuffer();
      });
    read.then(function (bytes) {
      // The reader's pages are Windows-1252.
      var text = new TextDecoder("windows-1252").decode(bytes);
      var doc = new DOMParser().parseFromString(text, "text/html");
      var settings = settingsOf(doc);
      if (!settings || shapeOf(doc) !== shapeOf(document)) {
        whole();
        return;
      }
      window.history.replaceState(null, "", url);
      document.title = settings.title;
      var legend = document.getElementById("legend");
      if (legend)
        legend.textContent = settings.legend;
      var spared = takeSpare(settings);
      take(settings);
      if (spared)
        loadIntoSpare(spared);
      else
        load(settings.stopped, settings.frame);
    }).catch(whole);
  };

  // The answer to the player's request for the movie handed along (its own address kept:
  // the player reads the movie's other files from it), or null.
  function takeHanded(address, method) {
    if (!handed || address !== handed.address || String(method || "GET").toUpperCase() !== "GET")
      return null;
    var bytes = bytesOf(handed.bytes);
    handed = null;
    var response = new Response(bytes, { status: 200, headers: { "Content-Type": "application/x-shockwave-flash" } });
    Object.defineProperty(response, "url", { value: address });
    return response;
  }

  function bytesOf(text) {
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++)
      bytes[i] = text.charCodeAt(i) & 0xFF;
    return bytes;
  }

  // The player offers no seek: the movie is read again with the frame in its variables,
  // and its first frame's actions go there.
  // A movie written at a size keeps its proportions and fills the page: the page was
  // written before its pane took its place, and the pane may change size later.
  function fit() {
    if (!player || movieWidth <= 0 || movieHeight <= 0)
      return;
    var width = document.documentElement.clientWidth || window.innerWidth;
    var height = document.documentElement.clientHeight || window.innerHeight;
    var ratio = width > 0 && height > 0 ? Math.min(width / movieWidth, height / movieHeight) : 1;
    player.style.width = Math.floor(movieWidth * ratio) + "px";
    player.style.height = Math.floor(movieHeight * ratio) + "px";
  }

  // What the player reads the page's movie with, from the frame given.
  function optionsOf(frame) {
    return optionsFor(movieUrl, variables, background, frame);
  }

  function optionsFor(url, given, colour, frame) {
    var parameters = given;
    if (frame >= 0)
      parameters += (parameters ? "&" : "") + "gotoframe=" + frame;
    return { url: url, parameters: parameters, backgroundColor: colour };
  }

  function load(stopped, frame) {
    var options = optionsOf(frame);
    var read = ++reads;
    // A click kept for the movie read before is not this one's.
    heldClick = null;
    showLoading(read);
    // The movie left, read again from its start while the pane rested, is the one asked:
    // it shows as soon as the player draws it.
    var ready = readied !== null && readied === JSON.stringify(options) && !stopped && frame < 0;
    readied = null;
    lastStopped = stopped || frame >= 0;
    readAt = null;
    if (ready) {
      ++asked;
      api.resume();
      loadAnswer = "while the pane rested";
      onceDrawn(function () { return read === reads; }, shown);
      return;
    }
    var loading = api.load(options);
    var turn = ++asked;
    if (loading && loading.then) {
      if (stopped)
        loading.then(function () { stillOnceDrawn(turn); });
      loading.then(function () {
        if (read === reads)
          loadAnswer = "yes";
        // A movie that starts stopped shows at its frame's time, when it is stilled.
        onceDrawn(function () { return read === reads; }, shown, true, stopped);
      }, function () {
        if (read === reads) {
          heldClick = null;
          hideLoading();
        }
      });
    } else {
      onceDrawn(function () { return read === reads; }, shown, true, stopped);
    }
  }

  function shown() {
    if (window.name.indexOf(kRestartedMark) === 0)
      window.name = "";
    if (resting) {
      resting = false;
      player.style.opacity = "";
    }
    hideLoading();
    deliverHeldClick();
  }

  // A pane left for another screen keeps its page and its player, stilled and unseen: its
  // next movie is given to the player already started, and the movie left stays out of
  // sight while the next one is read.
  var resting = false;
  // The options of the movie read again from its start while the pane rests, once read.
  var readied = null;
  var lastStopped = false;
  window.rest = function () {
    handed = null;
    if (!api || !player)
      return;
    resting = true;
    ++asked;
    var read = ++reads;
    heldClick = null;
    player.style.opacity = "0";
    hideLoading();
    readied = null;
    // The same movie is often asked again (the room or the classification come back): it
    // is read again meanwhile, unseen, and the hidden page's player waits at its start. A
    // movie resting on a frame is only stilled.
    api.suspend();
    restRead = printed || lastStopped ? null : read;
  };
  // Read again once the reader says the screen the pane was left for has drawn (restDrawn):
  // the player's new instance takes tens of ms of the page's thread and of the cores, which
  // that screen's pages need meanwhile. Asked before then, the movie is read anew as it is
  // shown.
  var restRead = null;
  window.restDrawn = function () {
    var read = restRead;
    restRead = null;
    if (read !== null && read === reads && api)
      readLeftAgain(read);
  };

  function readLeftAgain(read) {
    var options = optionsOf(-1);
    var loading = api.load(options);
    leftLoading = loading && loading.then ? loading : null;
    if (!loading || !loading.then) {
      makeSpare();
      return;
    }
    // The spare's instance is made once the movie left is read again: the same movie is
    // often asked again at once, and its read comes first.
    loading.then(function () {
      if (read !== reads)
        return;
      // Stilled until asked: a player started while the page is out of sight first ticks
      // once it is seen and runs the movie's first frame only a frame's time later, where a
      // resumed one runs it at its first tick.
      api.suspend();
      readied = JSON.stringify(options);
      makeSpare();
    });
  }

  // The player's interface makes a new instance for every movie it is given (about 100
  // ms), and only then asks for the movie. A pane at rest makes a second, unseen player
  // whose instance is made meanwhile and whose movie's request waits: another movie than
  // the one left, of the same variables and colour, is its answer. The instance takes its
  // variables and colour when made, so a movie of others loads in the shown player.
  var spare = null;
  var spareFor = null;
  var spareAnswer = null;
  var spareAddress = "";
  var ownFetch = window.fetch ? window.fetch.bind(window) : null;
  function makeSpare() {
    if (!ownFetch || !window.Promise || printed)
      return;
    // A spare still waiting for a movie of the same colour stays as it is.
    if (spare && spareAnswer && spareFor && spareFor.backgroundColor === background)
      return;
    if (!spare) {
      spare = window.RufflePlayer.newest().createPlayer();
      heard(spare);
      hideSpare(spare);
      player.parentNode.appendChild(spare);
    }
    spare.style.width = player.style.width;
    spare.style.height = player.style.height;
    spareAddress = new URL("vq-next-movie-" + ++spareRequests + ".swf", document.baseURI).href;
    var answer = null;
    var request = new Promise(function (done) { answer = done; });
    spareAnswer = answer;
    spareAsked = request;
    spareFor = { parameters: "", backgroundColor: background };
    var made = spare.ruffle().load(optionsFor(spareAddress, "", background, -1));
    spareMade = made && made.then ? made : Promise.resolve();
    var waiting = spare;
    // Stilled until given its movie, the spare neither ticks nor draws beside the player.
    spareMade.then(function () {
      if (spareAsked === request && waiting !== player)
        waiting.ruffle().suspend();
    }, function () {
      if (spareAsked === request)
        spareFor = null;
    });
  }
  var spareMade = null;
  var leftLoading = null;
  var spareRequests = 0;
  var spareAsked = null;
  if (ownFetch)
    window.fetch = function (what, init) {
      var address = typeof what === "string" ? what : what && what.url;
      if (spareAsked && address === spareAddress)
        return spareAsked;
      var method = init && init.method ? init.method : typeof what === "string" ? "GET" : what && what.method;
      var given = takeHanded(address, method);
      if (given)
        return Promise.resolve(given);
      return ownFetch.apply(null, arguments);
    };

  function hideSpare(element) {
    element.style.position = "absolute";
    element.style.left = "0";
    element.style.top = "0";
    element.style.visibility = "hidden";
  }

  // The spare takes the page's movie when it was made for the movie's variables and colour
  // and the movie plays from its start; the shown player becomes the next spare. Returns the
  // movie's address for loadIntoSpare, or null.
  function takeSpare(settings) {
    if (!spare || !spareFor || !spareAnswer || settings.stopped || settings.frame >= 0 || printed)
      return null;
    var colour = /^#[0-9A-Fa-f]{6}$/.test(settings.colour) ? settings.colour : null;
    if (settings.variables !== spareFor.parameters || colour !== spareFor.backgroundColor)
      return null;
    // The movie left, read again at rest, shows sooner in its own player.
    if (readied !== null && readied === JSON.stringify(optionsFor(settings.url, settings.variables, colour, -1)))
      return null;
    var left = player;
    left.ruffle().suspend();
    // A movie left still being read again plays once read: stilled then too.
    if (leftLoading)
      leftLoading.then(function () {
        if (left !== player)
          left.ruffle().suspend();
      });
    hideSpare(left);
    spare.style.position = "";
    spare.style.left = "";
    spare.style.top = "";
    spare.style.visibility = "";
    spare.style.opacity = left.style.opacity;
    // Out of sight twice over: the engine, shown again, may draw a layer's last frame once
    // before it hides it.
    left.style.opacity = "0";
    player = spare;
    api = spare.ruffle();
    spare = left;
    spareFor = null;
    return new URL(settings.url, document.baseURI).href;
  }

  function loadIntoSpare(address) {
    var read = ++reads;
    heldClick = null;
    showLoading(read);
    readied = null;
    lastStopped = false;
    readAt = null;
    ++asked;
    var answer = spareAnswer;
    spareAnswer = null;
    answer(takeHanded(address, "GET") || ownFetch(address));
    // A spare whose instance failed reads the movie anew, as any other player would.
    spareMade.then(function () {
      if (read === reads)
        loadAnswer = "yes";
      api.resume();
      onceDrawn(function () { return read === reads; }, shown, true);
    }, function () {
      if (read === reads)
        load(false, -1);
    });
  }

  // The player hears nothing before its movie's first frame has run (read is not enough:
  // the movie's buttons come with its first frame): a click made on it until then is kept
  // (the last one) and handed to the movie once that frame shows, as the pointer's move,
  // press and release at the same place. A movie shown hears its clicks.
  var heldClick = null;
  function holdClick(event) {
    if (!player || !document.documentElement.classList.contains("loading"))
      return;
    if (event.target !== player && !player.contains(event.target))
      return;
    if (event.type === "pointerdown" && event.button === 0)
      heldClick = { clientX: event.clientX, clientY: event.clientY, screenX: event.screenX, screenY: event.screenY };
    event.stopPropagation();
    event.preventDefault();
  }
  ["pointerdown", "pointerup", "mousedown", "mouseup", "click"].forEach(function (type) {
    window.addEventListener(type, holdClick, true);
  });

  function deliverHeldClick() {
    var click = heldClick;
    heldClick = null;
    var canvas = player && player.shadowRoot ? player.shadowRoot.querySelector("canvas") : null;
    if (!click || !canvas || !window.PointerEvent)
      return;
    function pointer(type, buttons) {
      return new PointerEvent(type, {
        bubbles: true,
        cancelable: true,
        composed: true,
        view: window,
        clientX: click.clientX,
        clientY: click.clientY,
        screenX: click.screenX,
        screenY: click.screenY,
        pointerId: 1,
        pointerType: "mouse",
        isPrimary: true,
        button: type === "pointermove" ? -1 : 0,
        buttons: buttons
      });
    }
    canvas.dispatchEvent(pointer("pointermove", 0));
    canvas.dispatchEvent(pointer("pointerdown", 1));
    canvas.dispatchEvent(pointer("pointerup", 0));
  }

  // When the player last read a movie (its "loadedmetadata"), on the animation frames'
  // clock; null once a movie is shown that was read before.
  var readAt = null;

  // The movie's first frame is drawn: the player runs and draws a movie's frames as a
  // frame's time passes, once it has read the movie. Nothing is done for a wait that
  // current() says was overtaken. A movie read for this wait (fromRead) counts its frame's
  // time from its reading rather than from the animation frame that sees it read, which
  // on a busy machine comes tens of milliseconds later.
  function onceDrawn(current, done, fromRead, timedOnly) {
    var due = null;
    var ended = false;
    // The player has drawn the movie's shapes, which only a frame that has run places: the
    // frame is on the canvas and the movie's buttons hear the pointer. A drawing is this
    // movie's only when it comes after the wait began.
    function drawnNow() {
      if (ended || !current() || !api.metadata)
        return false;
      var canvas = canvasOf(player);
      if (!canvas || !canvas.vqDrew)
        return false;
      ended = true;
      done();
      return true;
    }
    if (!timedOnly) {
      var before = canvasOf(player);
      if (before)
        before.vqDrew = false;
      onDrawing = drawnNow;
    }
    function wait(now) {
      if (ended || !current())
        return;
      ++framesSeen;
      if (!api.metadata) {
        window.requestAnimationFrame(wait);
        return;
      }
      if (!timedOnly && drawnNow())
        return;
      if (due === null) {
        var rate = api.metadata.frameRate > 0 ? api.metadata.frameRate : 12;
        due = (fromRead && readAt !== null && readAt < now ? readAt : now) + 1000 / rate;
      }
      if (now < due) {
        window.requestAnimationFrame(wait);
        return;
      }
      // The player draws the frame in this animation frame, its time come: the next one
      // shows it. A movie read before is drawn only once its ticks come back: two.
      var drawn = function () {
        if (!ended && current()) {
          ended = true;
          done();
        }
      };
      window.requestAnimationFrame(fromRead && readAt !== null ? drawn : function () {
        window.requestAnimationFrame(drawn);
      });
    }
    window.requestAnimationFrame(wait);
  }

  function canvasOf(element) {
    return element && element.shadowRoot ? element.shadowRoot.querySelector("canvas") : null;
  }

  // The player's canvas says when it has drawn a movie's shapes or pictures: a frame that
  // shows, often sooner than a frame's time counted from the movie's read (the player runs
  // a frame at once when it has waited). Its background alone is no frame. The wait hears
  // of the first drawing once the player's own script is done with it, in time for the
  // page to show it in the same frame.
  var onDrawing = null;
  if (window.CanvasRenderingContext2D && window.Promise)
    ["fill", "stroke", "drawImage", "fillText"].forEach(function (name) {
      var own = window.CanvasRenderingContext2D.prototype[name];
      if (typeof own !== "function")
        return;
      window.CanvasRenderingContext2D.prototype[name] = function () {
        var canvas = this.canvas;
        if (canvas && !canvas.vqDrew) {
          canvas.vqDrew = true;
          var heard = onDrawing;
          if (heard)
            Promise.resolve().then(function () {
              if (onDrawing === heard)
                heard();
            });
        }
        return own.apply(this, arguments);
      };
    });

  // A movie that starts stopped rests on a frame drawn: stilled within its first frame's
  // time, a movie read anew has drawn nothing and shows black until played. A wait that a
  // newer load or a play has overtaken stills nothing.
  function stillOnceDrawn(turn) {
    // A stilled movie rests at the frame its time brings, as it always has.
    onceDrawn(function () { return turn === asked; }, still, false, true);
  }

  // Until the movie's first frame shows, the page says it is coming, in a colour that
  // stands out of the movie's background, under the busy pointer: the player takes
  // seconds to start, and a page left black looks dead. The wait for the movie of that
  // read is watched until the note goes.
  var reads = 0;
  function showLoading(read) {
    if (printed)
      return;
    watchStall(read);
    var note = document.getElementById("loading");
    if (!note) {
      note = document.createElement("div");
      note.id = "loading";
      note.textContent = "Chargement\u2026";
      document.body.appendChild(note);
    }
    note.style.color = readableOn(background);
    note.style.display = "block";
    document.documentElement.classList.add("loading");
  }

  function hideLoading() {
    window.clearTimeout(stallWatch);
    stallWatch = null;
    var note = document.getElementById("loading");
    if (note)
      note.style.display = "none";
    document.documentElement.classList.remove("loading");
  }

  // Now and then, on a loaded machine, the player's start never answers: the page would say
  // "Chargement\u2026" for good, whatever it is given next. A movie still not drawn long after
  // it was asked has the whole page read again, once for an address until a movie shows;
  // what the page saw goes to the console first.
  var kStalledAfter = 20000;
  var stallWatch = null;
  var loadAnswer = "";
  var framesSeen = 0;
  var kRestartedMark = "vq-restarted ";
  function watchStall(read) {
    window.clearTimeout(stallWatch);
    loadAnswer = "none";
    framesSeen = 0;
    stallWatch = window.setTimeout(function () { stalled(read); }, kStalledAfter);
  }
  function stalled(read) {
    stallWatch = null;
    if (read !== reads || !document.documentElement.classList.contains("loading"))
      return;
    // A page out of sight draws no frame: it is judged once seen again.
    if (document.visibilityState === "hidden") {
      stallWatch = window.setTimeout(function () { stalled(read); }, kStalledAfter);
      return;
    }
    // Whether the view still draws the page's frames tells the engine's stall from the player's.
    var ticked = false;
    window.requestAnimationFrame(function () { ticked = true; });
    window.setTimeout(function () {
      if (read !== reads || !document.documentElement.classList.contains("loading"))
        return;
      readAgain("stalled", "its load answered " + loadAnswer + ", movie read " +
                (api && api.metadata ? "yes" : "no") + ", frames waited " + framesSeen +
                ", the view drawing " + (ticked ? "yes" : "no"));
    }, 1000);
  }

  // The page read again, once for an address until a movie shows, saying why first.
  function readAgain(what, seen) {
    var address = window.location.href;
    var again = window.name === kRestartedMark + address;
    console.warn("Vastoria: the movie's player " + what + " at " + address + ": " + seen +
                 (again ? "; already read again once" : "; the page is read again"));
    if (again)
      return;
    window.name = kRestartedMark + address;
    window.location.replace(address);
  }

  // Now and then, on a loaded machine, the player's code fails (a panic, in its own memory
  // allocator): it shows its own error screen, and every player of the page shares its
  // memory, so none can play again. The page is read again; a page resting behind another
  // screen is read whole with its next movie.
  // The player's error screen offers its makers' web pages (its wiki, a report): the reader
  // serves none of them, offline they end in the network box, so they are taken away.
  var broken = false;
  function dropOutsideLinks(screen) {
    var links = screen.querySelectorAll("a[href]");
    for (var i = 0; i < links.length; i++) {
      if (!/^https?:/i.test(links[i].getAttribute("href") || ""))
        continue;
      var entry = links[i].parentNode && links[i].parentNode.tagName === "LI" ? links[i].parentNode : links[i];
      entry.parentNode.removeChild(entry);
    }
  }
  function watchFailure(element) {
    if (!element.shadowRoot || !window.MutationObserver)
      return;
    // Still watched once the screen shows: its links may come after it.
    var observer = new MutationObserver(function () {
      var screen = element.shadowRoot.getElementById("panic");
      if (!screen)
        return;
      dropOutsideLinks(screen);
      if (broken)
        return;
      broken = true;
      // A printed page is being printed: it is left as it is.
      if (resting || printed)
        console.warn("Vastoria: the movie's player failed at " + window.location.href + ": " +
                     (printed ? "the page is printed as it is" : "its page is read whole with its next movie"));
      else
        readAgain("failed", element === player ? "the movie's" : "the spare's");
    });
    observer.observe(element.shadowRoot, { childList: true, subtree: true });
  }

  // Black or white, whichever reads better on "#RRGGBB" (white on no colour: the
  // player's own background is black).
  function readableOn(colour) {
    var m = /^#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})$/.exec(colour || "");
    if (!m)
      return "#FFFFFF";
    var light = 299 * parseInt(m[1], 16) + 587 * parseInt(m[2], 16) + 114 * parseInt(m[3], 16);
    return light > 128000 ? "#000000" : "#FFFFFF";
  }

  // The player covers a stilled movie with its start button; the reader's own buttons
  // play it, and a preview's zones must stay in sight under the mouse.
  function still() {
    api.suspend();
    var button = player && player.shadowRoot ? player.shadowRoot.getElementById("play-button") : null;
    if (button)
      button.style.display = "none";
    keepForPaper();
  }

  // The reader prints once paperReady() answers: a printed page answers true once its
  // stilled frame is kept for the paper, or false after 10 s without it (the reader then
  // prints nothing and says so); any other page true at once.
  var paperKept = null;
  var paperDone = null;
  window.paperReady = function () {
    if (!paperKept)
      return Promise.resolve(true);
    return Promise.race([paperKept, new Promise(function (done) {
      window.setTimeout(function () { done(false); }, 10000);
    })]);
  };

  // The engine prints a player's canvas black: a printed page carries the stilled frame as
  // a picture, which only the paper shows.
  function keepForPaper() {
    var canvas = printed && player.shadowRoot ? player.shadowRoot.querySelector("canvas") : null;
    if (!canvas)
      return;
    var picture = document.getElementById("paper-frame");
    if (!picture) {
      picture = document.createElement("img");
      picture.id = "paper-frame";
      player.parentNode.insertBefore(picture, player.nextSibling);
    }
    picture.onload = function () {
      if (paperDone)
        paperDone(true);
    };
    try {
      picture.src = canvas.toDataURL("image/png");
    } catch (e) {
      return;
    }
    picture.style.width = player.style.width;
    picture.style.height = player.style.height;
  }

  // What the panes ask of the movie through script addresses.
  window.play = function () {
    ++asked;
    if (api)
      api.resume();
  };
  // The player's interface stills a movie with suspend (it has no pause).
  window.stopPlay = function () { if (api) still(); };
  window.stopAndRewind = function () { if (api) load(true, -1); };
  // As the player's own zoom: the number is the previous size relative to the new one in
  // per cent (50 doubles the movie, 200 halves it), 0 gives the movie its fitted size back.
  window.zoom = function (percent) {
    scale = percent > 0 ? scale * 100 / percent : 100;
    // The fitted size comes back centred; a step keeps the map where it was moved.
    if (percent <= 0)
      panX = panY = 0;
    transform();
  };
  // The movie's own actions stop it on the frame: stilling the player as well would cover
  // the frame with the player's start button.
  window.gotoframe = function (frame) {
    if (api && typeof frame === "number" && frame >= 0)
      load(false, Math.floor(frame));
  };

  document.addEventListener("DOMContentLoaded", start);
})();
