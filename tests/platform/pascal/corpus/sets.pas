{ Sets: set types over enumerations, subranges and characters, constructors with ranges, in, union,
  difference, intersection, comparisons, Include and Exclude, typed and untyped set constants. }

type
  TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun);
  TDays = set of TDay;
  TSmall = set of 0..31;
  TChars = set of AnsiChar;

const
  Weekend: TDays = [Sat, Sun];
  Primes = [2, 3, 5, 7, 11, 13];

var
  Work, Free, All, Some: TDays;
  Small: TSmall;
  D: TDay;
  I: Integer;
  C: Char;
  Letters: TChars;
  Text: string;

function DaysText(const Days: TDays): string;
var
  Day: TDay;
begin
  Result := '';
  for Day := Low(TDay) to High(TDay) do
    if Day in Days then
      Result := Result + IntToStr(Ord(Day));
  if Result = '' then
    Result := '-';
end;

begin
  Work := [Mon..Fri];
  Free := Weekend;
  All := Work + Free;
  Print(DaysText(Work) + ' ' + DaysText(Free) + ' ' + DaysText(All));
  Print(DaysText(All - [Tue, Thu]) + ' ' + DaysText(Work * [Fri, Sat]) + ' ' + DaysText(Work * Free));

  Some := [];
  Include(Some, Wed);
  Include(Some, Sun);
  Exclude(Some, Wed);
  Print(DaysText(Some));

  if Sat in Free then
    Print('saturday is free');
  if not (Mon in Free) then
    Print('monday is not');
  if (Work <= All) and (All >= Free) and (Work <> Free) and (Free = [Sat, Sun]) then
    Print('set comparisons');

  Small := [];
  for I := 0 to 31 do
    if I in Primes then
      Small := Small + [I];
  Text := '';
  for I := 0 to 31 do
    if I in Small then
      Text := Text + IntToStr(I) + ' ';
  Print(Text);

  Text := '';
  for C := 'a' to 'z' do
    if C in ['a', 'e', 'i', 'o', 'u'] then
      Text := Text + C;
  Print(Text);
  C := 'q';
  if C in ['a'..'m', 'p'..'t'] then
    Print('in a range');

  Letters := ['x', 'y'];
  if 'x' in Letters then
    Print('letters');

  D := Thu;
  case D of
    Mon..Wed: Print('early');
    Thu, Fri: Print('late');
  else
    Print('weekend');
  end;
end.
