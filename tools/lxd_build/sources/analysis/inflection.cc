/*
 * Maps an English word to candidate base words with their inflection kind, maps "-ly" adverbs to
 * candidate adjectives, and maps kinds to Chinese notes. GuessInflections first scans the
 * irregular tables and marks those guesses irregular, then applies suffix rules in a fixed order.
 * The filter that drops regular pasts of irregular verbs runs after the -ed rules and before the
 * -ing, -er and -est rules. Every candidate passes through Add, which drops bases under two
 * letters and repeats of the same base and kind. Nothing is checked against a word list here.
 */
#include "tools/lxd_build/sources/analysis/inflection.h"

#include <algorithm>

#include "tools/lxd_build/sources/text_utils.h"

namespace glossa::lxd_build {
namespace {

struct IrregularVerb {
  std::string_view base, past, participle;
};

// Scanned linearly by GuessInflections, and a word may match fields of several rows: "lay" is the
// past of "lie", giving lie with kPast, while the "lay" row adds nothing because a base is never a
// guess of itself.
constexpr IrregularVerb kIrregularVerbs[] = {
    {"arise", "arose", "arisen"},
    {"awake", "awoke", "awoken"},
    {"bear", "bore", "borne"},
    {"beat", "beat", "beaten"},
    {"become", "became", "become"},
    {"begin", "began", "begun"},
    {"bend", "bent", "bent"},
    {"bet", "bet", "bet"},
    {"bind", "bound", "bound"},
    {"bite", "bit", "bitten"},
    {"bleed", "bled", "bled"},
    {"blow", "blew", "blown"},
    {"break", "broke", "broken"},
    {"breed", "bred", "bred"},
    {"bring", "brought", "brought"},
    {"build", "built", "built"},
    {"burn", "burnt", "burnt"},
    {"buy", "bought", "bought"},
    {"catch", "caught", "caught"},
    {"choose", "chose", "chosen"},
    {"cling", "clung", "clung"},
    {"come", "came", "come"},
    {"creep", "crept", "crept"},
    {"deal", "dealt", "dealt"},
    {"dig", "dug", "dug"},
    {"do", "did", "done"},
    {"draw", "drew", "drawn"},
    {"dream", "dreamt", "dreamt"},
    {"drink", "drank", "drunk"},
    {"drive", "drove", "driven"},
    {"eat", "ate", "eaten"},
    {"fall", "fell", "fallen"},
    {"feed", "fed", "fed"},
    {"feel", "felt", "felt"},
    {"fight", "fought", "fought"},
    {"find", "found", "found"},
    {"flee", "fled", "fled"},
    {"fling", "flung", "flung"},
    {"fly", "flew", "flown"},
    {"forbid", "forbade", "forbidden"},
    {"forget", "forgot", "forgotten"},
    {"forgive", "forgave", "forgiven"},
    {"freeze", "froze", "frozen"},
    {"get", "got", "gotten"},
    {"give", "gave", "given"},
    {"go", "went", "gone"},
    {"grind", "ground", "ground"},
    {"grow", "grew", "grown"},
    {"hang", "hung", "hung"},
    {"have", "had", "had"},
    {"hear", "heard", "heard"},
    {"hide", "hid", "hidden"},
    {"hold", "held", "held"},
    {"keep", "kept", "kept"},
    {"kneel", "knelt", "knelt"},
    {"know", "knew", "known"},
    {"lay", "laid", "laid"},
    {"lead", "led", "led"},
    {"leap", "leapt", "leapt"},
    {"leave", "left", "left"},
    {"lend", "lent", "lent"},
    {"lie", "lay", "lain"},
    {"light", "lit", "lit"},
    {"lose", "lost", "lost"},
    {"make", "made", "made"},
    {"mean", "meant", "meant"},
    {"meet", "met", "met"},
    {"mistake", "mistook", "mistaken"},
    {"overcome", "overcame", "overcome"},
    {"pay", "paid", "paid"},
    {"prove", "proved", "proven"},
    {"ride", "rode", "ridden"},
    {"ring", "rang", "rung"},
    {"rise", "rose", "risen"},
    {"run", "ran", "run"},
    {"say", "said", "said"},
    {"see", "saw", "seen"},
    {"seek", "sought", "sought"},
    {"sell", "sold", "sold"},
    {"send", "sent", "sent"},
    {"sew", "sewed", "sewn"},
    {"shake", "shook", "shaken"},
    {"shine", "shone", "shone"},
    {"shoot", "shot", "shot"},
    {"show", "showed", "shown"},
    {"shrink", "shrank", "shrunk"},
    {"sing", "sang", "sung"},
    {"sink", "sank", "sunk"},
    {"sit", "sat", "sat"},
    {"sleep", "slept", "slept"},
    {"slide", "slid", "slid"},
    {"speak", "spoke", "spoken"},
    {"speed", "sped", "sped"},
    {"spend", "spent", "spent"},
    {"spin", "spun", "spun"},
    {"spit", "spat", "spat"},
    {"spring", "sprang", "sprung"},
    {"stand", "stood", "stood"},
    {"steal", "stole", "stolen"},
    {"stick", "stuck", "stuck"},
    {"sting", "stung", "stung"},
    {"stink", "stank", "stunk"},
    {"strike", "struck", "struck"},
    {"string", "strung", "strung"},
    {"swear", "swore", "sworn"},
    {"sweep", "swept", "swept"},
    {"swell", "swelled", "swollen"},
    {"swim", "swam", "swum"},
    {"swing", "swung", "swung"},
    {"take", "took", "taken"},
    {"teach", "taught", "taught"},
    {"tear", "tore", "torn"},
    {"tell", "told", "told"},
    {"think", "thought", "thought"},
    {"throw", "threw", "thrown"},
    {"tread", "trod", "trodden"},
    {"understand", "understood", "understood"},
    {"undertake", "undertook", "undertaken"},
    {"wake", "woke", "woken"},
    {"wear", "wore", "worn"},
    {"weave", "wove", "woven"},
    {"weep", "wept", "wept"},
    {"win", "won", "won"},
    {"wind", "wound", "wound"},
    {"withdraw", "withdrew", "withdrawn"},
    {"write", "wrote", "written"},
};

// Verbs whose regular past stands beside the irregular one ("dreamed", "burned"), or belongs
// to another sense spelled the same ("lied" to "lay", "hanged" to "hung").
constexpr std::string_view kAlsoRegular[] = {"burn", "dream", "hang", "kneel", "leap", "lie", "light", "shine"};

struct IrregularForm {
  std::string_view form, base;
  Inflection kind;
};

// Forms the suffix rules cannot reach: "lying" would give only "ly" and "lye" through the -ing
// rule, and "is" and "has" are under four letters.
constexpr IrregularForm kIrregularForms[] = {
    {"am", "be", Inflection::kPresentTense},
    {"are", "be", Inflection::kPresentTense},
    {"is", "be", Inflection::kThirdPerson},
    {"was", "be", Inflection::kPast},
    {"were", "be", Inflection::kPast},
    {"been", "be", Inflection::kPastParticiple},
    {"being", "be", Inflection::kPresentParticiple},
    {"has", "have", Inflection::kThirdPerson},
    {"does", "do", Inflection::kThirdPerson},
    {"goes", "go", Inflection::kThirdPerson},
    {"lying", "lie", Inflection::kPresentParticiple},
    {"dying", "die", Inflection::kPresentParticiple},
    {"tying", "tie", Inflection::kPresentParticiple},
    {"men", "man", Inflection::kPlural},
    {"women", "woman", Inflection::kPlural},
    {"children", "child", Inflection::kPlural},
    {"feet", "foot", Inflection::kPlural},
    {"teeth", "tooth", Inflection::kPlural},
    {"geese", "goose", Inflection::kPlural},
    {"mice", "mouse", Inflection::kPlural},
    {"oxen", "ox", Inflection::kPlural},
    {"criteria", "criterion", Inflection::kPlural},
    {"phenomena", "phenomenon", Inflection::kPlural},
    {"better", "good", Inflection::kComparative},
    {"best", "good", Inflection::kSuperlative},
    {"worse", "bad", Inflection::kComparative},
    {"worst", "bad", Inflection::kSuperlative},
    {"further", "far", Inflection::kComparative},
    {"furthest", "far", Inflection::kSuperlative},
    {"farther", "far", Inflection::kComparative},
    {"farthest", "far", Inflection::kSuperlative},
    {"less", "little", Inflection::kComparative},
    {"least", "little", Inflection::kSuperlative},
};

// 'y' counts as a consonant here, so "shyly" is handled like "simply".
bool IsConsonant(char c) { return IsAsciiLetter(c) && c != 'a' && c != 'e' && c != 'i' && c != 'o' && c != 'u'; }

// Keeps the first guess for each base and kind. Table guesses are added before any rule, so a rule
// reaching the same pair cannot clear their irregular flag.
void Add(std::vector<InflectionGuess>* out, std::string base, Inflection kind, bool irregular = false) {
  if (base.size() < 2) return;
  for (const InflectionGuess& g : *out) {
    if (g.base == base && g.kind == kind) return;
  }
  out->push_back({std::move(base), kind, irregular});
}

// Stems of "stem + suffix": the bare stem, the stem with a silent "e" restored, and the stem
// with a doubled final consonant undone ("stopped" -> "stop").
void AddStems(std::vector<InflectionGuess>* out, std::string_view stem, Inflection kind) {
  // "stopped" has stem "stopp", which gives "stopp", "stoppe" and "stop"; "hoped" gives only "hop"
  // and "hope", as its last letter is not doubled. All of them are kept.
  if (stem.size() < 2) return;
  Add(out, std::string(stem), kind);
  Add(out, std::string(stem) + "e", kind);
  const size_t n = stem.size();
  if (n >= 3 && stem[n - 1] == stem[n - 2] && IsConsonant(stem[n - 1])) {
    Add(out, std::string(stem.substr(0, n - 1)), kind);
  }
}

}  // namespace

std::vector<InflectionGuess> GuessInflections(std::string_view word) {
  std::vector<InflectionGuess> out;
  for (const IrregularForm& f : kIrregularForms) {
    if (f.form == word) Add(&out, std::string(f.base), f.kind, true);
  }
  for (const IrregularVerb& v : kIrregularVerbs) {
    // A form spelled like its base is no inflection: "come" as the participle of "come", or "bet",
    // adds nothing, while "became" still gives kPast.
    const bool past = v.past == word && v.past != v.base;
    const bool participle = v.participle == word && v.participle != v.base;
    // A shared form such as "bought" gets one kPastAndParticiple guess rather than two.
    if (past && participle) {
      Add(&out, std::string(v.base), Inflection::kPastAndParticiple, true);
    } else if (past) {
      Add(&out, std::string(v.base), Inflection::kPast, true);
    } else if (participle) {
      Add(&out, std::string(v.base), Inflection::kPastParticiple, true);
    }
  }

  const size_t n = word.size();
  // Suffix rules start at four letters, so "bus" or "red" get table guesses only.
  if (n < 4) return out;
  const auto ends = [&](std::string_view suffix) { return EndsWith(word, suffix); };
  const auto stem = [&](size_t cut) { return word.substr(0, n - cut); };
  // Compounds on "man" and "woman" ("gunmen", "policewomen") change their vowel like them.
  if (ends("men") && n > 5) Add(&out, std::string(stem(3)) + "man", Inflection::kPlural, true);

  // Each stem goes in both as plural and as third person, since -ies ends nouns and verbs alike
  // ("flies"); no rule here checks part of speech.
  if (ends("ies")) {
    // "cities" and "tries", but also "movies" and "dies" from words ending in "ie".
    for (Inflection k : {Inflection::kPlural, Inflection::kThirdPerson}) {
      Add(&out, std::string(stem(3)) + "y", k);
      Add(&out, std::string(stem(1)), k);
    }
  } else if (ends("ves")) {
    // "wolves" gives "wolf" and "wolfe", "knives" gives "knif" and "knife"; the -es branch below
    // also adds "wolve", which covers "gloves".
    Add(&out, std::string(stem(3)) + "f", Inflection::kPlural);
    Add(&out, std::string(stem(3)) + "fe", Inflection::kPlural);
  }
  if (ends("es") && !ends("ies")) {
    // "-es" only after a hissing sound or "o" (boxes, goes); otherwise the "e" is the stem's.
    const std::string_view bare = stem(2);
    // A hissing stem keeps both readings: "boxes" gives "box" and "boxe", "horses" gives "hors"
    // and "horse".
    const bool hissing = EndsWith(bare, "s") || EndsWith(bare, "x") || EndsWith(bare, "z") || EndsWith(bare, "ch") ||
                         EndsWith(bare, "sh") || EndsWith(bare, "o");
    for (Inflection k : {Inflection::kPlural, Inflection::kThirdPerson}) {
      if (hissing) Add(&out, std::string(bare), k);
      Add(&out, std::string(stem(1)), k);
    }
  } else if (ends("s") && !ends("ss") && !ends("us") && !ends("is") && !ends("ies")) {
    // Plain -s: "books" gives "book"; words ending in -ss, -us or -is ("glass", "bonus", "basis")
    // get no -s guess.
    Add(&out, std::string(stem(1)), Inflection::kPlural);
    Add(&out, std::string(stem(1)), Inflection::kThirdPerson);
  }
  // "tried" gives "try" and "trie"; "died" gives "dy" and "die".
  if (ends("ied")) {
    Add(&out, std::string(stem(3)) + "y", Inflection::kPastAndParticiple);
    Add(&out, std::string(stem(1)), Inflection::kPastAndParticiple);  // "died", "tied"
  } else if (ends("ed")) {
    // "walked" gives "walk" and "walke"; "planned" also gives "plan" through the undoubling.
    AddStems(&out, stem(2), Inflection::kPastAndParticiple);
  }
  // "bringed" is a misspelling, not a past tense.
  std::erase_if(out, [](const InflectionGuess& g) {
    // Only regular past guesses are judged, and bases in kAlsoRegular always keep theirs;
    // returning true erases the guess.
    if (g.irregular || g.kind != Inflection::kPastAndParticiple) return false;
    for (std::string_view regular : kAlsoRegular) {
      if (regular == g.base) return false;
    }
    for (const IrregularVerb& v : kIrregularVerbs) {
      // A base found in the irregular table loses its regular past unless the table's past is
      // itself regular: "showed" and "proved" stay, "bringed" and "bended" go. Bases not in the
      // table, such as "bringe", fall through to false and stay.
      if (v.base == g.base) return v.past != std::string(g.base) + "ed" && v.past != std::string(g.base) + "d";
    }
    return false;
  });
  // Needs five letters, so "sing" and "king" give nothing here; "making" gives "mak" and "make",
  // and "running" adds "run". No filter follows, so irregular verbs keep their -ing guesses.
  if (ends("ing") && n >= 5) AddStems(&out, stem(3), Inflection::kPresentParticiple);
  if (ends("ier")) {
    // "happier" gives "happy", and the else keeps "happi" from arising; in the -er branch nouns
    // such as "teacher" still give "teach", since no rule checks part of speech.
    Add(&out, std::string(stem(3)) + "y", Inflection::kComparative);
  } else if (ends("er")) {
    AddStems(&out, stem(2), Inflection::kComparative);
  }
  // "happiest" gives "happy"; "biggest" reaches "big" through AddStems.
  if (ends("iest")) {
    Add(&out, std::string(stem(4)) + "y", Inflection::kSuperlative);
  } else if (ends("est")) {
    AddStems(&out, stem(3), Inflection::kSuperlative);
  }
  return out;
}

// Needs five letters ending in "ly", and each rule appends in order with duplicates dropped.
// "happily" gives "happi" and "happy"; "simply" gives "simp", "simple" and "simpe"; "fully" gives
// "ful", "full", "fulle" and "fule".
std::vector<std::string> AdverbBases(std::string_view word) {
  std::vector<std::string> out;
  const size_t n = word.size();
  if (n < 5 || !EndsWith(word, "ly")) return out;
  const std::string stem(word.substr(0, n - 2));
  const auto add = [&](std::string base) {
    if (base.size() >= 2 && std::find(out.begin(), out.end(), base) == out.end()) out.push_back(std::move(base));
  };
  add(stem);                                                            // "seriously", "badly"
  if (stem.back() == 'i') add(stem.substr(0, stem.size() - 1) + "y");   // "happily"
  // "basically" has stem "basical", which loses "al" to give "basic".
  if (EndsWith(word, "ically")) add(stem.substr(0, stem.size() - 2));   // "basically"
  if (EndsWith(word, "lly")) add(stem + "l");                           // "fully"
  if (IsConsonant(stem.back())) add(stem + "le");                       // "simply", "probably"
  if (stem.back() == 'u' || IsConsonant(stem.back())) add(stem + "e");  // "truly", "wholly"
  return out;
}

// The empty string is returned only for a value outside the listed enumerators.
std::string_view InflectionNote(Inflection kind) {
  switch (kind) {
    case Inflection::kPlural:
      return "的复数";
    case Inflection::kThirdPerson:
      return "的第三人称单数";
    case Inflection::kPresentTense:
      return "的现在式";
    case Inflection::kPast:
      return "的过去式";
    case Inflection::kPastParticiple:
      return "的过去分词";
    case Inflection::kPastAndParticiple:
      return "的过去式和过去分词";
    case Inflection::kPresentParticiple:
      return "的现在分词";
    case Inflection::kComparative:
      return "的比较级";
    case Inflection::kSuperlative:
      return "的最高级";
  }
  return "";
}

bool IsNounInflection(Inflection kind) { return kind == Inflection::kPlural; }

bool IsAdjectiveInflection(Inflection kind) {
  return kind == Inflection::kComparative || kind == Inflection::kSuperlative;
}

}  // namespace glossa::lxd_build
