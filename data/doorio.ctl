; Brambleholt control file, read when the node has no BH.<node> file of its own.
; Run "brambleholt /S" to write one per node.
BBSNAME The Bramble Patch
SYSOPFIRST Local
SYSOPLAST Player
BBSTYPE LOCAL
STATUS ON
COLOR
