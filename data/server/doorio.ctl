; Brambleholt door server: the control file every node of the server's folder
; reads. The callers come from the link (rlogin or telnet), not a drop file.
; SERVERTAG is the tag of players whose BBS does not name itself ([TAG]NAME).
BBSNAME The Bramble Patch
SYSOPFIRST Local
SYSOPLAST Sysop
BBSTYPE SERVER
SERVERTAG GUEST
MAXTIME 60
STATUS ON
COLOR
