#!/usr/bin/env python3
"""Writes strings/StoreStr.strings, the store bar's tips: the fixed buttons, and one line per
goods button (id 6000 + the goods' id in catalogue/excel/commods.csv) with the goods' name and
a few words. Run it after the goods table changes: python3 content/strings/make_store_tips.py;
commit what it wrote."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
GOODS = os.path.join(HERE, "..", "catalogue", "excel", "commods.csv")

FIXED = """\
# The store bar's tips ("StoreStr" of strings.res), keyed by control id; written by
# make_store_tips.py from catalogue/excel/commods.csv.
# The store sizes, turning and the bar's own buttons.
STOREBAR_TIP_BOUTIQUE 6001 Boutique (3x3)
STOREBAR_TIP_STORE_WIDE 6002 Store (6x3)
STOREBAR_TIP_STORE_DEEP 6003 Store (3x6)
STOREBAR_TIP_DEPARTMENT 6004 Department store (6x6)
STOREBAR_TIP_TURN_RIGHT 6075 Turn the store right
STOREBAR_TIP_TURN_LEFT 6076 Turn the store left
STOREBAR_TIP_DEMOLISH 1018 Demolish a store
STOREBAR_TIP_BACK 5002 Back to the build bar
# The read-outs at the foot of the bar.
STOREBAR_TIP_COST 3311 The cost of the store you are placing
STOREBAR_TIP_CASH 3312 Your cash
# The goods categories.
STOREBAR_TIP_APPAREL 6100 Apparel
STOREBAR_TIP_ELECTRONICS 6200 Electronics
STOREBAR_TIP_ENTERTAINMENT 6300 Entertainment
STOREBAR_TIP_HOME 6400 Home
STOREBAR_TIP_HEALTH 6500 Health
STOREBAR_TIP_FOOD 6600 Food
STOREBAR_TIP_SERVICES 6700 Services
STOREBAR_TIP_SPECIALS 6800 Specials
"""

# A few words per goods, by goods id; goods without a line here show their name alone.
WORDS = {
    101: "suits, shirts and casual wear",
    102: "dresses, tops and coats",
    103: "clothes for babies and school",
    104: "shoes, boots and trainers",
    105: "kit for the gym and the pitch",
    201: "screens big and small",
    202: "laptops, desktops and parts",
    203: "phones, plans and covers",
    204: "cameras, lenses and prints",
    205: "speakers, players and headphones",
    301: "novels, guides and children's books",
    302: "records, players and sheet music",
    303: "films to rent and to keep",
    304: "games, dolls and building sets",
    305: "consoles and the latest games",
    401: "sofas, beds and tables",
    402: "pans, plates and gadgets",
    403: "lamps, shades and bulbs",
    404: "sheets, duvets and pillows",
    405: "plants, pots and tools",
    501: "medicines and everyday care",
    502: "make-up, scents and skin care",
    503: "vitamins and health foods",
    504: "eye tests and glasses",
    505: "fitness gear and a small gym",
    601: "burgers and fries to go",
    602: "pizza by the slice",
    603: "coffee, tea and cake",
    604: "cones, sundaes and shakes",
    605: "fresh bread and pastries",
    606: "noodles and quick bowls",
    701: "cuts, colour and styling",
    702: "a branch with cash machines",
    703: "holidays and tickets",
    704: "cleaning and mending",
    705: "portraits and passport photos",
    801: "rings, watches and gifts",
    802: "pets, food and toys",
    803: "flowers and bouquets",
    804: "paintings and prints to buy",
    805: "cards, wrapping and small gifts",
}

CATEGORY = {1: "Apparel", 2: "Electronics", 3: "Entertainment", 4: "Home", 5: "Health",
            6: "Food", 7: "Services", 8: "Specials"}

lines = [FIXED.rstrip("\n")]
group = None
with open(GOODS) as f:
    for raw in f:
        line = raw.strip()
        # The table's own rules: comment lines, skipped lines and empty lines carry no goods.
        if not line or line.startswith("//") or line.startswith("/*") or line.startswith(","):
            continue
        fields = [x for x in line.replace("\r", ",").split(",") if x]
        goods_id, name, cat = int(fields[0]), fields[1].strip(), int(fields[2])
        if cat != group:
            group = cat
            lines.append(f"# The goods buttons: {CATEGORY.get(cat, 'other goods')}.")
        words = WORDS.get(goods_id)
        lines.append(f"{6000 + goods_id} {name}: {words}" if words else f"{6000 + goods_id} {name}")

with open(os.path.join(HERE, "strings", "StoreStr.strings"), "w") as f:
    f.write("\n".join(lines) + "\n")
